// The machine's General MIDI synthesiser, the instrument behind the music drivers: it takes
// channel voice messages and renders its sound into the sound kit's mixer, which pulls it at
// the mixer's own rate (it never opens an audio device of its own). It is FluidSynth with the
// system's General MIDI SoundFont (Debian's default-GM.sf2, TimGM6mb.sf2 or FluidR3_GM.sf2).
// Without a SoundFont it still takes messages and SoundFonts added from memory, and is silent
// until one is added.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class MidiSynth {
  public:
    virtual ~MidiSynth() = default;
    // A channel voice message: the status byte with its channel (0x80 to 0xEF) and its data
    // bytes (the second is ignored for program change and channel pressure).
    virtual void send(uint8_t status, uint8_t data_1, uint8_t data_2) = 0;
    // Adds frame_count stereo frames of its sound to sums (left, right interleaved, at the
    // scale of 16-bit samples).
    virtual void render(int32_t* sums, uint32_t frame_count) = 0;
    // Adds a SoundFont image (copied) on top of those loaded, so that its presets are found
    // first: its id, or -1 with the reason when the synthesiser refuses it.
    virtual int32_t add_soundfont(const uint8_t* image, size_t size, std::string* why) = 0;
    virtual void remove_soundfont(int32_t id) = 0;
};

// The synthesiser at the rate in Hz, or null with the reason when it cannot start. A
// synthesiser without a SoundFont is returned with the reason in *why as well.
std::unique_ptr<MidiSynth> open_midi_synth(uint32_t rate, std::string* why);

// Tests put a synthesiser of their own in the machine; an empty function puts FluidSynth
// back.
using MidiSynthMaker = std::function<std::unique_ptr<MidiSynth>(uint32_t rate, std::string* why)>;
void set_midi_synth_maker(MidiSynthMaker maker);
