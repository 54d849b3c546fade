// The demo's music as the game starts it: the music bank's track plays on in its loop with
// its layer marked, the disc's track 2 is the mission's CD track, and the streamed sound file
// is one the reader takes.
#include <algorithm>
#include <vector>

#include "audio/adpcm_wav.h"
#include "audio/cd_audio.h"
#include "audio/kit/kit_sequences.h"
#include "audio/kit/kit_xmidi.h"
#include "audio/music_tracks.h"
#include "audio/sound_banks.h"
#include "platform/cd_drive.h"
#include "platform/dos_memory.h"
#include "platform/dpmi_real_mode.h"
#include "tests/audio/audio_fixture.h"
#include "tests/fixtures/demo_music.h"
#include "tests/fixtures/demo_sounds.h"

namespace {

// Puts a demo sound folder and a CD track on disk, starts the game's sound and loads music bank 0,
// so each test begins with the music ready to start.
class DemoMusicTest : public AudioMachineTest {
  protected:
    void SetUp() override {
        AudioMachineTest::SetUp();
        install_dos_memory();
        install_dpmi_real_mode();
        install_cd_drive();
        write_sound_folder(fixtures::demo_sound_dat());
        // The files are written before the sound starts and the bank loads, so both find them in
        // place.
        dir_.write("sound/MDI.INI", fixtures::sound_kit_ini("HOST.MDI"));
        dir_.write("sound/MUSIC.DAT", fixtures::demo_music_dat());
        dir_.write("cdaudio/track02.wav", fixtures::demo_cd_track());
        start_game_sound();
        // A failed assertion here makes GoogleTest skip the test body, though TearDown still runs.
        ASSERT_EQ(load_music_bank(0), 0);
    }
    void TearDown() override {
        // The base class tears down first, while the CD drive is still installed.
        AudioMachineTest::TearDown();
        remove_cd_drive();
    }
};

TEST_F(DemoMusicTest, TheTrackLoopsOnWithItsPadAsTheLayer) {
    ASSERT_EQ(music_on, 1);
    ASSERT_EQ(get_music_track_count(), 1);
    // The bank's only track is started as number 1, not 0.
    start_music_track(1, 127);
    for (int second = 0; second < 20; ++second) {
        render(22050);
        host_pump();
    }
    EXPECT_EQ(AIL_sequence_status(music_sequence), KIT_SEQUENCE_PLAYING);
    EXPECT_EQ(music_layer.channel_flags[0], 1);
    // 20 rounds at 8 notes each: more than 160 note-on messages must have reached the synth.
    EXPECT_GT(synth_record.of_kind(0x90).size(), 20u * 8);  // notes all the way through
}

// The track's image holds two sequences; the game plays the first, so the second's sting
// never sounds.
TEST_F(DemoMusicTest, TheTrackPlaysTheFirstOfTheSequencesItsImageHolds) {
    const std::vector<uint8_t> image = fixtures::demo_music_track();
    const auto size = static_cast<uint32_t>(image.size());
    const auto sounds_sting = [](const XmidiEvent& e) {
        // The mask drops the channel, so a note-on counts on any of them: 0x93 & 0xF0 is 0x90.
        return (e.status & 0xF0) == 0x90 && e.data_1 == fixtures::kDemoMusicStingKey;
    };
    std::vector<XmidiEvent> events;
    ASSERT_EQ(read_xmidi(image.data(), size, 1, &events), nullptr);
    EXPECT_EQ(std::ranges::count_if(events, sounds_sting), 1);
    // The same vector is read into again: the count falls from 1 to 0 only if the read replaces
    // the earlier events.
    ASSERT_EQ(read_xmidi(image.data(), size, 0, &events), nullptr);
    EXPECT_EQ(std::ranges::count_if(events, sounds_sting), 0);
    // Sequences count from 0, so index 2 is past the second one and must give an error, not null.
    EXPECT_NE(read_xmidi(image.data(), size, 2, &events), nullptr);

    start_music_track(1, 127);
    for (int second = 0; second < 10; ++second) {
        render(22050);
        host_pump();
    }
    const std::vector<SynthMessage> notes = synth_record.of_kind(0x90);
    // Without this count, the check below would also pass on an empty record.
    EXPECT_GT(notes.size(), 10u * 8);
    EXPECT_TRUE(std::ranges::none_of(notes, [](const SynthMessage& m) {
        // A note-on with velocity 0 is a note-off in MIDI, so it doesn't count as sounding.
        return m.data_1 == fixtures::kDemoMusicStingKey && m.data_2 > 0;
    }));
}

TEST_F(DemoMusicTest, TheDiscsTrack2IsFourteenSecondsLong) {
    ASSERT_EQ(get_cd_enabled(), 1);
    // CD lengths are in sectors, 75 a second: 14 x 75 = 1,050.
    EXPECT_EQ(cd_audio.tracks[2].length, 14u * 75);
    play_cd_track(2);
    // Just after the start the time left reads 15, one more than the track's 14 seconds.
    EXPECT_EQ(get_cd_time_left(), 15u);
    const std::vector<int16_t> frames = render(22050);
    EXPECT_NE(*std::max_element(frames.begin(), frames.end()), 0);
}

TEST_F(DemoMusicTest, TheStreamedSoundIsAnAdpcmFileTheReaderTakes) {
    dir_.write("sound/stream.wav", fixtures::demo_stream_wav());
    // The expected result is 66,150, three seconds at 22,050 a second.
    EXPECT_EQ(open_adpcm_wav("sound/stream.wav", nullptr, nullptr, nullptr), 3u * 22050);
    close_adpcm_wav();
}

}  // namespace
