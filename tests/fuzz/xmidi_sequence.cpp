// Feeds damaged XMIDI images to the music driver: the reader, then the sequencer playing
// what it accepted for a few seconds of output, with the tempo and volume moving. An input
// whose first byte is odd patches a good image built here (its next two bytes say where to
// cut it, then offset and xor byte triples follow), so that even an empty corpus reaches
// deep; any other input is taken whole as the image. Bit 1 of the first byte chooses the
// sequence, bits 2 to 4 the tempo.
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/kit/kit_drivers.h"
#include "audio/kit/kit_mixer.h"
#include "audio/kit/kit_sequences.h"
#include "audio/kit/kit_startup.h"
#include "audio/kit/kit_xmidi.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/midi_synth.h"
#include "platform/test/test_host.h"
#include "tests/fixtures/fuzz_inputs.h"
#include "tests/fixtures/xmidi_builder.h"

namespace {

using fixtures::Bytes;

constexpr uint32_t kFramesPerPull = 4096;
constexpr int kPulls = 24;

class SilentSynth : public MidiSynth {
  public:
    void send(uint8_t, uint8_t, uint8_t) override {}
    void render(int32_t*, uint32_t) override {}
    int32_t add_soundfont(const uint8_t*, size_t, std::string*) override { return -1; }
    void remove_soundfont(int32_t) override {}
};

Bytes good_image() {
    using fixtures::xmidi_control;
    using fixtures::xmidi_note;
    std::vector<fixtures::XmidiSequenceSpec> specs(2);
    specs[0].events = {
        xmidi_control(0, 0, 7, 100),           xmidi_control(0, 0, kXmidiFor, 3),
        xmidi_note(5, 0, 60, 90, 30),          xmidi_control(9, 1, kXmidiTrigger, 0),
        xmidi_control(20, 0, kXmidiFor, 0),    xmidi_note(25, 9, 36, 100, 4),
        xmidi_control(30, 0, kXmidiNext, 127), xmidi_control(40, 0, kXmidiNext, 127)};
    specs[0].end_at = 60;
    specs[0].timbres = {{0, 0}, {36, 127}};
    specs[1].events = {xmidi_note(0, 3, 70, 80, 10)};
    specs[1].end_at = 10;
    return fixtures::xmidi_image(specs);
}

void note_trigger(KitSequence*, int32_t, int32_t) {}

struct Machine {
    KitSequence* sequence = nullptr;
    Bytes good = good_image();
    Machine() {
        clock_use_virtual(true);
        install_host(std::make_unique<TestHost>());
        set_midi_synth_maker([](uint32_t, std::string*) -> std::unique_ptr<MidiSynth> {
            return std::make_unique<SilentSynth>();
        });
        AIL_startup();
        AIL_install_DIG_driver_file("HOST.DIG", nullptr);
        sequence = AIL_allocate_sequence_handle(AIL_install_MDI_driver_file("HOST.MDI", nullptr));
        fixtures::require_set_up(sequence != nullptr, "the music driver did not start");
        // Every patched input starts from it.
        for (int32_t number : {0, 1}) {
            fixtures::require_set_up(
                AIL_init_sequence(sequence, good.data(), static_cast<uint32_t>(good.size()),
                                  number) != 0,
                "the image built here is refused");
            AIL_end_sequence(sequence);
        }
    }
};

}  // namespace

QUIET_FUZZ_TARGET()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Machine machine;
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const Bytes image = fixtures::fuzz_file(machine.good, data, size);
    if (!AIL_init_sequence(machine.sequence, image.data(), static_cast<uint32_t>(image.size()),
                           mode >> 1 & 1))
        return 0;
    AIL_register_trigger_callback(machine.sequence, note_trigger);
    AIL_set_sequence_tempo(machine.sequence, 50 + (mode >> 2 & 7) * 60, 0);
    AIL_start_sequence(machine.sequence);
    std::vector<int16_t> frames(2 * kFramesPerPull);
    for (int pull = 0; pull < kPulls; ++pull) {
        if (pull == 3) AIL_set_sequence_volume(machine.sequence, 20, 200);
        if (pull == 5) AIL_stop_sequence(machine.sequence);
        if (pull == 6) AIL_resume_sequence(machine.sequence);
        kit_render(frames.data(), kFramesPerPull);
        host_pump();
    }
    AIL_end_sequence(machine.sequence);
    return 0;
}
