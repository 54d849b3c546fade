// The sample channels: which channel each play mode takes, that nothing is stolen when all
// are busy, loops, the stop operations and their hold on the cache, and the changes to a
// playing sound.
#include <vector>

#include "audio/kit/kit_samples.h"
#include "tests/audio/audio_fixture.h"

namespace {

// Exercises the ten sample channels by starting sounds and checking the channel taken, the
// channel's fields, its kit status, the flags of its cache block and the rendered output. The play
// helper fixes volume 127, pan 64 and rate 100, so a test varies just owner, id, mode and loops.
// Channel numbers in the expectations depend on the order of the plays, since a new sound takes
// the lowest free channel. Time passes for the sounds when a test renders, so one that should
// finish needs frames rendered first.
class SampleChannelsTest : public AudioTest {
  protected:
    SampleChannel* play(int32_t owner, int16_t id, uint8_t mode = SAMPLE_PLAY_NEW,
                        int8_t loops = 0) {
        return play_sample(owner, id, 127, 64, 100, loops, mode);
    }
    uint32_t status(int channel) { return AIL_sample_status(sample_channels[channel].handle); }
};

TEST_F(SampleChannelsTest, IdsOutsideTheTableAndASoundBitThatIsOffPlayNothing) {
    EXPECT_EQ(play(0, 0), nullptr);
    EXPECT_EQ(play(0, kTestSamples + 1), nullptr);  // the table's count
    EXPECT_EQ(play(0, -3), nullptr);
    // The refused ids must be turned away before the cache is touched, so no block is in use.
    EXPECT_EQ(sample_heap->blocks_used, 0);
    game_flags &= ~GAME_FLAG_SOUND;
    EXPECT_EQ(play(0, 1), nullptr);
    // With the bit set again the last valid id plays, which shows that the bit caused the refusal
    // above.
    game_flags |= GAME_FLAG_SOUND;
    EXPECT_NE(play(0, kTestSamples), nullptr);
}

TEST_F(SampleChannelsTest, EachModeTakesItsChannel) {
    struct Case {
        const char* what;
        uint8_t mode;
        int32_t owner;
        bool first_done;  // the first sound has played out
        int expected;     // the channel taken, -1 none
    };
    // Each case runs against owner 5 playing sample 3 on channel 0, so 0 means that channel was
    // reused, 1 that the next free one was taken, and -1 that play returned null.
    const Case cases[] = {
        {"new, same owner and id", SAMPLE_PLAY_NEW, 5, false, 1},
        {"once, same owner and id playing", SAMPLE_PLAY_ONCE, 5, false, -1},
        {"once, another owner", SAMPLE_PLAY_ONCE, 6, false, 1},
        {"once, same owner and id done", SAMPLE_PLAY_ONCE, 5, true, 0},
        {"restart, playing", SAMPLE_PLAY_RESTART, 5, false, 0},
        {"restart, done", SAMPLE_PLAY_RESTART, 5, true, 0},
        {"restart, another owner", SAMPLE_PLAY_RESTART, 6, false, 1},
        {"no such mode", 4, 5, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stop_all_samples();
        ASSERT_EQ(channel_index(play(5, 3)), 0);
        // One frame more than the sample's length takes a sound with 0 loops past its end.
        if (c.first_done) render(kTestSampleFrames + 1);
        SampleChannel* taken = play(c.owner, 3, c.mode);
        EXPECT_EQ(taken ? channel_index(taken) : -1, c.expected);
    }
}

TEST_F(SampleChannelsTest, WithEveryChannelBusyNothingIsStartedAndNothingStopped) {
    // Endless loops keep all ten from finishing, so the eleventh sound finds no free channel.
    for (int i = 0; i < 10; ++i) ASSERT_NE(play(i + 1, 2, SAMPLE_PLAY_NEW, kLoopForever), nullptr);
    EXPECT_EQ(play(99, 3), nullptr);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(status(i), KIT_SAMPLE_PLAYING) << i;
}

// Once a search has found every channel busy, the next sounds are refused without asking the
// kit, until a sound stops by any of the ways it can.
TEST_F(SampleChannelsTest, AFullHouseIsRememberedUntilASoundStops) {
    enum class Stop { PlayedOut, Stopped, AllStopped, Initialised };
    struct Case {
        const char* what;
        Stop stop;
        int freed;  // the channel the next sound takes
    };
    const Case cases[] = {
        {"played out", Stop::PlayedOut, 9},
        {"stopped", Stop::Stopped, 3},
        {"all stopped", Stop::AllStopped, 0},
        {"initialised", Stop::Initialised, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stop_all_samples();
        // Owners 1 to 9 loop sample 2 on channels 0 to 8, so owner n sits on channel n - 1; the
        // cases below rely on this.
        for (int i = 0; i < 9; ++i)
            ASSERT_NE(play(i + 1, 2, SAMPLE_PLAY_NEW, kLoopForever), nullptr);
        ASSERT_EQ(channel_index(play(10, 3, SAMPLE_PLAY_NEW, 0)), 9);  // plays once
        // This refusal is the search that finds the house full; the pump count is taken after it
        // so that its own questions to the kit are not counted.
        ASSERT_EQ(play(99, 3), nullptr);
        const uint64_t pumps = host_->pumps();
        EXPECT_EQ(play(98, 3), nullptr);
        EXPECT_EQ(play(97, 3, SAMPLE_PLAY_ONCE), nullptr);
        EXPECT_EQ(play(96, 3, SAMPLE_PLAY_RESTART), nullptr);
        EXPECT_EQ(host_->pumps(), pumps) << "the kit was asked again";
        // A restart still takes its own busy channel.
        EXPECT_EQ(channel_index(play(5, 2, SAMPLE_PLAY_RESTART, kLoopForever)), 4);
        EXPECT_EQ(play(94, 3), nullptr);
        switch (c.stop) {
            case Stop::PlayedOut:
                // Channels 0 to 8 loop, so rendering past the sample's length ends just the
                // one-shot on channel 9.
                render(kTestSampleFrames + 1);
                break;
            case Stop::Stopped:
                // Owner 4 is on channel 3, which becomes the free one.
                stop_sample(4, 2);
                break;
            case Stop::AllStopped:
                stop_all_samples();
                break;
            case Stop::Initialised:
                // The kit is called directly here, behind the back of the channel functions, and
                // the remembered full house must still be dropped.
                AIL_init_sample(sample_channels[6].handle);
                break;
        }
        EXPECT_EQ(channel_index(play(95, 3)), c.freed);
    }
}

TEST_F(SampleChannelsTest, LoopsPlayThePassesAskedForAndEndlessLoopsUntilStopped) {
    ASSERT_NE(play(1, 4, SAMPLE_PLAY_NEW, 0), nullptr);
    ASSERT_NE(play(2, 5, SAMPLE_PLAY_NEW, 2), nullptr);
    ASSERT_NE(play(3, 6, SAMPLE_PLAY_NEW, kLoopForever), nullptr);
    const std::vector<int16_t> out = render(4 * kTestSampleFrames);
    // Test sample n sounds at a constant 100 x n, so a sum tells which samples are mixed: 4, 5 and
    // 6 give 1500.
    EXPECT_EQ(out[0], 400 + 500 + 600);
    // The output holds two values a frame, hence the factor 2. Loops 0 is one pass, so sample 4 is
    // gone at the start of the second.
    EXPECT_EQ(out[2 * kTestSampleFrames], 500 + 600);
    // Loops 2 is three passes, so at the start of the fourth just the endless sample 6 is left.
    EXPECT_EQ(out[2 * 3 * kTestSampleFrames], 600);
    EXPECT_EQ(status(0), KIT_SAMPLE_DONE);
    EXPECT_EQ(status(1), KIT_SAMPLE_DONE);
    EXPECT_TRUE(is_sample_playing(3, 6, nullptr));
    stop_sample_looping(3, 6);
    // Another whole pass is rendered before the check, enough for a pass in progress to run out
    // once looping is off.
    render(kTestSampleFrames);
    EXPECT_FALSE(is_sample_playing(3, 6, nullptr));
    play(3, 6, SAMPLE_PLAY_NEW, kLoopForever);
    stop_sample(3, 6);
    EXPECT_FALSE(is_sample_playing(3, 6, nullptr));
}

TEST_F(SampleChannelsTest, IsSamplePlayingHasThreeForms) {
    SampleChannel* c = play(7, 8, SAMPLE_PLAY_NEW, kLoopForever);
    // An owner and an id ask for that very sound; an owner with id 0 asks for any sound of that
    // owner; zeros with a handle ask about that one channel.
    EXPECT_TRUE(is_sample_playing(7, 8, nullptr));
    EXPECT_FALSE(is_sample_playing(7, 9, nullptr));
    EXPECT_TRUE(is_sample_playing(7, 0, nullptr));
    EXPECT_FALSE(is_sample_playing(6, 0, nullptr));
    EXPECT_TRUE(is_sample_playing(0, 0, c->handle));
    EXPECT_FALSE(is_sample_playing(0, 0, sample_channels[1].handle));
}

TEST_F(SampleChannelsTest, StopSampleLetsTheBlockGoOnlyWhenNoOtherChannelPlaysIt) {
    for (int i = 0; i < 9; ++i) play(100 + i, 1, SAMPLE_PLAY_NEW, kLoopForever);
    ASSERT_EQ(channel_index(play(300, 5, SAMPLE_PLAY_NEW, kLoopForever)), 9);  // the last
    // Owner 108 held channel 8, so the second copy of sample 5 lands below the first, and the
    // search for other players must reach channel 9 to find it.
    stop_sample(108, 1);
    ASSERT_EQ(channel_index(play(301, 5, SAMPLE_PLAY_NEW, kLoopForever)), 8);
    const SampleBlock* block = cached_block(5);
    ASSERT_NE(block, nullptr);
    stop_sample(301, 5);  // another owner's copy on the last channel still plays it
    EXPECT_TRUE(block->flags & SAMPLE_BLOCK_PINNED);
    stop_sample(300, 5);
    EXPECT_FALSE(block->flags & (SAMPLE_BLOCK_PINNED | SAMPLE_BLOCK_LOCKED));
    EXPECT_EQ(cached_block(5), block);  // still cached, now evictable
}

TEST_F(SampleChannelsTest, StopAllSamplesEndsEveryChannelAndForgetsItsOwner) {
    play(4, 2, SAMPLE_PLAY_NEW, kLoopForever);
    play(5, 3, SAMPLE_PLAY_NEW, kLoopForever);
    stop_all_samples();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(status(i), KIT_SAMPLE_DONE);
        EXPECT_EQ(sample_channels[i].owner, 0);
        EXPECT_EQ(sample_channels[i].sample_id, 0);
    }
    EXPECT_EQ(render(1)[0], 0);
}

TEST_F(SampleChannelsTest, VolumeChangesOutsideTheScaleChangeNothing) {
    SampleChannel* c = play(1, 2, SAMPLE_PLAY_NEW, kLoopForever);
    // The scale is 0 to 127; these are the nearest values outside it, and the volume set at the
    // start must survive both.
    for (int16_t volume : {int16_t{128}, int16_t{-1}}) {
        set_sample_volume(1, 2, volume);
        EXPECT_EQ(c->volume, 127);
    }
    set_sample_volume(1, 2, 0);
    EXPECT_EQ(c->volume, 0);
    EXPECT_EQ(render(1)[0], 0);
}

TEST_F(SampleChannelsTest, TheScanPassesOverChannelsThatAlreadyHaveTheValue) {
    SampleChannel* first = play(1, 2, SAMPLE_PLAY_NEW, kLoopForever);
    SampleChannel* second = play(1, 2, SAMPLE_PLAY_NEW, kLoopForever);
    // One call changes one channel: the first with this owner and id whose volume differs. The
    // second call finds 50 already on the first channel and so reaches the second.
    set_sample_volume(1, 2, 50);
    EXPECT_EQ(first->volume, 50);
    EXPECT_EQ(second->volume, 127);
    set_sample_volume(1, 2, 50);
    EXPECT_EQ(second->volume, 50);
    set_sample_pan(1, 2, 10);
    EXPECT_EQ(first->pan, 10);
    EXPECT_EQ(second->pan, 64);
}

TEST_F(SampleChannelsTest, TheRateIsOnlyRecordedAtTheStartAndAppliedWhenItChanges) {
    SampleChannel* c = play_sample(1, 2, 127, 64, 150, kLoopForever, SAMPLE_PLAY_NEW);
    render(4);
    EXPECT_EQ(c->rate, 150);
    set_sample_rate(1, 2, 150);  // already recorded: nothing sent
    // The position is in bytes: 4 frames of 2 bytes each is 8, so the recorded 150 has not sped
    // the sound up.
    EXPECT_EQ(AIL_sample_position(c->handle), 8u);
    set_sample_rate(1, 2, 151);
    EXPECT_EQ(c->rate, 151);
    // 100 x 33295 / 22050 is 150 in whole frames, plus the 4 before gives 154, wrapped by the
    // sample's length because the sound loops.
    render(100);
    // 4 frames at the file's rate, then 100 at 22050 x 151 / 100 = 33295 Hz.
    EXPECT_EQ(AIL_sample_position(c->handle) / 2, (4 + 100 * 33295 / 22050) % kTestSampleFrames);
    // A rate of 0 is ignored and the recorded one stays.
    set_sample_rate(1, 2, 0);
    EXPECT_EQ(c->rate, 151);
}

TEST_F(SampleChannelsTest, AFinishedSampleIsUnpinnedAtTheNextFrameAndTheCacheCompacts) {
    play(1, 2, SAMPLE_PLAY_NEW, kLoopForever);
    play(1, 3);
    play(1, 4, SAMPLE_PLAY_NEW, kLoopForever);
    SampleBlock* three = cached_block(3);
    SampleBlock* four = cached_block(4);
    // Samples 2, 3 and 4 were cached in this order, so 4 lies behind 3 and could slide down once 3
    // is gone.
    const uint32_t four_at = four->address;
    render(kTestSampleFrames + 1);  // sample 3 has played out
    pin_playing_samples();
    EXPECT_FALSE(three->flags & SAMPLE_BLOCK_PINNED);
    EXPECT_TRUE(four->flags & SAMPLE_BLOCK_PINNED);
    EXPECT_FALSE(sample_channels[1].flags & SAMPLE_CHANNEL_FROM_CACHE);
    EXPECT_EQ(evict_oldest_sample(sample_heap), 3);
    // The eviction was called on the heap directly, so the test itself clears the table's link to
    // the freed block.
    sample_entries[3].block = 0;
    EXPECT_EQ(four->address, four_at);  // pinned while it plays: it does not move
    stop_sample(1, 4);
    pin_playing_samples();  // one compaction step closes the gap
    EXPECT_EQ(four->address, cached_block(2)->address + cached_block(2)->size);
}

TEST_F(SampleChannelsTest, ReleasingTheCacheEndsTheSamplesPlayingFromIt) {
    play(1, 2, SAMPLE_PLAY_NEW, kLoopForever);
    release_cached_samples();
    EXPECT_EQ(status(0), KIT_SAMPLE_DONE);
    EXPECT_FALSE(sample_channels[0].flags & SAMPLE_CHANNEL_FROM_CACHE);
}

TEST_F(SampleChannelsTest, ADamagedSampleIsReportedOnceAndStaysSilent) {
    std::vector<fixtures::Bytes> samples = test_samples(3);
    // Index 1 is sample 2; overwriting its first byte spoils the RIFF mark.
    samples[1][0] = 'X';
    // The bank is released before its file is replaced and loaded again after, so that the new
    // file is the one indexed.
    set_game_sound_bank(SOUND_BANK_RELEASE);
    write_sound_folder(fixtures::single_bank_sound_dat(samples));
    set_game_sound_bank(SOUND_BANK_LOAD);
    testing::internal::CaptureStderr();
    EXPECT_EQ(play(0, 2), nullptr);
    EXPECT_EQ(play(0, 2), nullptr);
    // Two plays and an exact match on one message show that the second refusal is silent.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "game: sound sample 2 cannot be played: the sample file is refused: it is not a "
              "RIFF WAVE file.\n");
    EXPECT_NE(play(0, 3), nullptr);
}

}  // namespace
