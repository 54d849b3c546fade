// The machine's synthesiser, FluidSynth with the system's General MIDI SoundFont: a note
// sounds in the frames it renders and stops after its note off, and a SoundFont handed over
// from memory is taken. Skipped where no SoundFont is installed.
#include "platform/midi_synth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t kRate = 22050;

int32_t loudest(MidiSynth& synth, uint32_t frames) {
    std::vector<int32_t> sums(2 * frames, 0);
    synth.render(sums.data(), frames);
    int32_t peak = 0;
    for (int32_t s : sums) peak = std::max(peak, std::abs(s));
    return peak;
}

std::unique_ptr<MidiSynth> open_with_soundfont() {
    std::string why;
    std::unique_ptr<MidiSynth> synth = open_midi_synth(kRate, &why);
    if (!synth || !why.empty()) return nullptr;
    return synth;
}

TEST(MidiSynth, ANoteSoundsUntilItsNoteOffAndItsTailDiesAway) {
    std::unique_ptr<MidiSynth> synth = open_with_soundfont();
    if (!synth) GTEST_SKIP() << "no General MIDI SoundFont installed";
    EXPECT_EQ(loudest(*synth, 2048), 0);
    synth->send(0xC0, 0, 0);  // piano
    synth->send(0x90, 60, 120);
    EXPECT_GT(loudest(*synth, 4096), 500);
    synth->send(0x80, 60, 0);
    loudest(*synth, 3 * kRate);  // release and reverb
    EXPECT_LT(loudest(*synth, 2048), 50);
}

TEST(MidiSynth, ASoundFontFromMemoryIsTakenAndAnImageThatIsNoneIsRefused) {
    std::unique_ptr<MidiSynth> synth = open_with_soundfont();
    if (!synth) GTEST_SKIP() << "no General MIDI SoundFont installed";
    const char* path = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed";
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> image(std::istreambuf_iterator<char>(in), {});
    std::string why;
    const int32_t id = synth->add_soundfont(image.data(), image.size(), &why);
    ASSERT_GE(id, 0) << why;
    synth->send(0x90, 64, 100);
    EXPECT_GT(loudest(*synth, 4096), 500);
    synth->remove_soundfont(id);
    const std::vector<uint8_t> junk(600, 0x41);
    EXPECT_EQ(synth->add_soundfont(junk.data(), junk.size(), &why), -1);
    EXPECT_FALSE(why.empty());
}

}  // namespace
