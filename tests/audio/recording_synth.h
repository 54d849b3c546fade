// A synthesiser for tests in place of FluidSynth: it records every message with the output
// frame at which it came (the frames rendered before it) and every SoundFont added, and
// sounds nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/midi_synth.h"

struct SynthMessage {
    uint64_t frame;
    uint8_t status, data_1, data_2;
    bool operator==(const SynthMessage&) const = default;
};

struct SynthRecord {
    std::vector<SynthMessage> messages;
    uint64_t frames = 0;
    int opened = 0;
    uint32_t rate = 0;
    std::vector<std::vector<uint8_t>> soundfonts;  // added, by id
    std::vector<int32_t> removed;
    bool refuse_soundfonts = false;

    // The messages of one kind (status & 0xF0), in order.
    std::vector<SynthMessage> of_kind(uint8_t kind) const {
        std::vector<SynthMessage> found;
        for (const SynthMessage& m : messages)
            if ((m.status & 0xF0) == kind) found.push_back(m);
        return found;
    }
    // The messages of one controller, in order.
    std::vector<SynthMessage> of_controller(uint8_t controller) const {
        std::vector<SynthMessage> found;
        for (const SynthMessage& m : of_kind(0xB0))
            if (m.data_1 == controller) found.push_back(m);
        return found;
    }
};

inline SynthRecord synth_record;

class RecordingSynth : public MidiSynth {
  public:
    void send(uint8_t status, uint8_t data_1, uint8_t data_2) override {
        synth_record.messages.push_back({synth_record.frames, status, data_1, data_2});
    }
    void render(int32_t*, uint32_t frame_count) override { synth_record.frames += frame_count; }
    int32_t add_soundfont(const uint8_t* image, size_t size, std::string* why) override {
        if (synth_record.refuse_soundfonts) {
            if (why) *why = "refused";
            return -1;
        }
        synth_record.soundfonts.emplace_back(image, image + size);
        return static_cast<int32_t>(synth_record.soundfonts.size()) - 1;
    }
    void remove_soundfont(int32_t id) override { synth_record.removed.push_back(id); }
};

// From now on the machine's synthesiser is a recording one, with a fresh record.
inline void record_synthesiser() {
    synth_record = SynthRecord{};
    set_midi_synth_maker([](uint32_t rate, std::string*) -> std::unique_ptr<MidiSynth> {
        ++synth_record.opened;
        synth_record.rate = rate;
        return std::make_unique<RecordingSynth>();
    });
}

inline void restore_synthesiser() {
    set_midi_synth_maker(nullptr);
}
