// Positional sound: the volume and pan law, sounds played at Things and SimpleThings, the
// per-turn update with its instance limits, sound emitters, muting and the danger music.
#include <cstring>
#include <vector>

#include "audio/danger_music.h"
#include "audio/positional_sounds.h"
#include "audio/sound_emitters.h"
#include "shell/level_arrays.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "tests/audio/audio_fixture.h"
#include "tests/fixtures/level_arrays_layout.h"
#include "view/camera.h"
#include "view/camera_position.h"

namespace {

// World units of a point that many map units from the camera at (20000, 20000).
constexpr int32_t kCamera = 20000;
// World coordinates are map units times 256. A point 3000 units from the camera is (20000 + 3000)
// << 8 = 5888000.
int32_t world(int32_t map_units_from_camera) {
    return (kCamera + map_units_from_camera) << 8;
}

// The camera looks along the map's axes, so view and map axes agree.
void face_north() {
    // A sine of 0 and a cosine of 65536, which is 1.0 in 16.16 fixed point, make the rotation into
    // view axes change nothing.
    view_sin_yaw = 0;
    view_cos_yaw = 65536;
}

// The cases fit one law. Distance is the larger offset plus half the smaller; beyond 2560 the
// level drops by one for every 32 units, and the result is scaled by volume / 128. Pan is 74 plus
// the sideways offset / 128, held between 16 and 111.
TEST(SoundPlaceTest, TheLawGivesVolumeByDistanceAndPanBySide) {
    camera_x = kCamera;
    camera_z = kCamera;
    face_north();
    struct Case {
        // Offsets are in map units from the camera, and volume is the one asked for before
        // distance is applied.
        int32_t dx, dz, volume;
        SoundPlace expected;
    };
    const Case cases[] = {
        {0, 0, 127, {126, 74}},      // at the camera
        {0, -3000, 127, {113, 74}},  // 3000 ahead: ((127 - 13) x 127) >> 7
        {0, 2559, 127, {126, 74}},   // still full
        {0, 2560, 127, {126, 74}},   // the first step down is 0
        {0, 6591, 127, {1, 74}},     // the last step above 0
        {0, 6656, 127, {0, 74}},
        {4736, 0, 127, {(127 - ((4736 - 2560) >> 5)) * 127 >> 7, 111}},
        {9000, 0, 127, {0, 111}},  // pan clamped to the right
        {-9000, 0, 127, {0, 16}},  // and to the left
        {-128, 0, 127, {126, 73}},
        {2000, 2000, 127, {(127 - ((3000 - 2560) >> 5)) * 127 >> 7, 89}},  // d = 2000 + 1000
        {0, 0, 64, {63, 74}},
        {0, 0, 0, {0, 74}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dz << " at " << c.volume);
        const SoundPlace place = place_sound(world(c.dx), world(c.dz), c.volume);
        EXPECT_EQ(place.volume, c.expected.volume);
        EXPECT_EQ(place.pan, c.expected.pan);
    }
}

class PositionalSoundsTest : public AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The pools live in the level arrays, so the arrays must be laid out before
        // reset_thing_pools() touches them.
        ASSERT_TRUE(fixtures::lay_out_default_level_arrays(arena_));
        reset_thing_pools();
        camera_x = camera_z = kCamera;
        face_north();
        // The counts are global and decide whether another instance may start, so leftovers from
        // an earlier test could refuse sounds here.
        std::memset(sample_instance_counts, 0, sizeof sample_instance_counts);
    }
    void TearDown() override {
        reset_memory_arena_table();
        AudioTest::TearDown();
    }
    // A person that many map units from the camera.
    Thing* person_at(int32_t dx, int32_t dz, uint32_t flags = 0) {
        Thing* t = thing_at(allocate_thing());
        t->type = THING_TYPE_PERSON;
        t->x = world(dx);
        t->z = world(dz);
        t->flags = flags;
        return t;
    }
    // Thing records are 168 bytes apart, so this gives the record's index in the pool, the number
    // that channels store as their owner.
    int32_t key(const Thing* t) const {
        return static_cast<int32_t>((reinterpret_cast<const uint8_t*>(t) - things) / 168);
    }
    std::vector<uint8_t> arena_;
};

TEST_F(PositionalSoundsTest, ASoundAtAThingIsOwnedByItAndPlacedByTheCamera) {
    Thing* near = person_at(3000, 0);
    // The pan of 0 passed in is replaced by the computed 97. The volume becomes (127 - 13) x 127
    // >> 7 = 113, where 13 is (3000 - 2560) >> 5.
    SampleChannel* c = play_sound_at_thing(near, 4, 127, 0, 100, 0, SAMPLE_PLAY_NEW);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->owner, key(near));
    EXPECT_EQ(c->volume, 113);
    EXPECT_EQ(c->pan, 97);  // (3000 >> 7) + 74
}

TEST_F(PositionalSoundsTest, TooQuietOrOutsideThePoolNothingIsPlayed) {
    // At 6656 the volume works out as 0, so nothing starts.
    EXPECT_EQ(play_sound_at_thing(person_at(6656, 0), 4, 127, 64, 100, 0, 1), nullptr);
    // Here 107 steps leave a level of 20, and 20 x 20 >> 7 = 3, which is still too quiet to start.
    EXPECT_EQ(play_sound_at_thing(person_at(6000, 0), 4, 20, 64, 100, 0, 1), nullptr);
    // A sound asked for at volume 0 is exempt from the loudness test and does start.
    EXPECT_NE(play_sound_at_thing(person_at(6656, 0), 4, 0, 64, 100, 0, 1), nullptr);  // at 0
    Thing stray{};
    EXPECT_EQ(play_sound_at_thing(&stray, 4, 127, 64, 100, 0, 1), nullptr);
    // This address lies inside the pool but 4 bytes into record 3. Being within the pool's range
    // is not enough; a Thing has to sit on a record boundary.
    auto* between = reinterpret_cast<Thing*>(things + 168 * 3 + 4);
    EXPECT_EQ(play_sound_at_thing(between, 4, 127, 64, 100, 0, 1), nullptr);
    auto* simple_as_thing = reinterpret_cast<Thing*>(simple_thing_at(-2));
    EXPECT_EQ(play_person_sound(simple_as_thing, 1, 127, 64, 100, 0, 1), 0);
    EXPECT_FALSE(is_sample_playing(-2, kFirstVoiceSample + 1, nullptr));
}

TEST_F(PositionalSoundsTest, AFourthInstanceReplacesTheQuietestQuieterOne) {
    // The volumes at these distances are 113, 81 and 97, so the second sound is the quietest.
    const int32_t distances[] = {3000, 4000, 3500};
    std::vector<Thing*> owners;
    for (int32_t d : distances) {
        owners.push_back(person_at(d, 0));
        play_sound_at_thing(owners.back(), 6, 127, 64, 100, kLoopForever, 1);
    }
    // The limit works from counts that the update takes. Without this call the next sound would
    // not be seen as a fourth instance.
    update_positional_sounds();  // counts three of sample 6
    // At 5000 the new sound would have volume 50, below the quietest running one at 81, so it is
    // refused. The next one, at the camera, has 126 and takes that channel.
    EXPECT_EQ(play_sound_at_thing(person_at(5000, 0), 6, 127, 64, 100, 0, 1), nullptr);
    ASSERT_NE(play_sound_at_thing(person_at(0, 0), 6, 127, 64, 100, 0, 1), nullptr);
    EXPECT_FALSE(is_sample_playing(key(owners[1]), 6, nullptr));  // the one at 4000
    EXPECT_TRUE(is_sample_playing(key(owners[0]), 6, nullptr));
    EXPECT_TRUE(is_sample_playing(key(owners[2]), 6, nullptr));
}

TEST_F(PositionalSoundsTest, TheUpdateFollowsTheThingAndStopsItWhenTooQuiet) {
    Thing* walker = person_at(0, 0);
    SampleChannel* c = play_sound_at_thing(walker, 3, 127, 64, 100, kLoopForever, 1);
    // Moving the Thing alone does not touch the channel; the update recomputes it. 1280 units to
    // the left give pan 74 - 10 = 64, and the volume stays full inside 2560.
    walker->x = world(-1280);
    update_positional_sounds();
    EXPECT_EQ(c->pan, 64);
    EXPECT_EQ(c->volume, 126);
    walker->x = world(7000);
    update_positional_sounds();
    EXPECT_FALSE(is_sample_playing(key(walker), 3, nullptr));
}

TEST_F(PositionalSoundsTest, TheFourthAndLaterInstancesOfASampleAreStoppedButNotAnAgents) {
    std::vector<Thing*> owners;
    for (int i = 0; i < 5; ++i) {
        // All five stand within 400 units and are equally loud, so order alone decides who is
        // stopped. Only the last carries the agent flag.
        owners.push_back(person_at(100 * i, 0, i == 4 ? uint32_t{THING_FLAG_PLAYER_AGENT} : 0u));
        // Each of the five can start because the counts are still 0 from SetUp(); the limit is
        // applied by the update below.
        play_sound_at_thing(owners.back(), 9, 127, 64, 100, kLoopForever, 1);
    }
    update_positional_sounds();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(is_sample_playing(key(owners[i]), 9, nullptr), i != 3) << i;
    // The count covers every instance found, including the one that was stopped and the agent's.
    EXPECT_EQ(sample_instance_counts[9], 5);
}

TEST_F(PositionalSoundsTest, ADeadPersonsCriesStopAndSomeQuietSoundsStay) {
    // The dead person is at the camera, so loudness cannot be what stops samples 52 and 7. Sample
    // 8 goes on, which shows that death does not end every sound.
    Thing* dead = person_at(0, 0, THING_FLAG_DESTROYED);
    for (int16_t id : {int16_t{52}, int16_t{7}, int16_t{8}})
        play_sound_at_thing(dead, id, 127, 64, 100, kLoopForever, 1);
    // At 6700 the computed volume is 0. The sounds can only be started there by asking for volume
    // 0, and the update then stops sample 4 but spares 44 and 56.
    Thing* far = person_at(6700, 0);
    for (int16_t id : {int16_t{4}, int16_t{44}, int16_t{56}})
        play_sound_at_thing(far, id, 0, 64, 100, kLoopForever, 1);  // played at volume 0
    update_positional_sounds();
    EXPECT_FALSE(is_sample_playing(key(dead), 52, nullptr));
    EXPECT_FALSE(is_sample_playing(key(dead), 7, nullptr));
    EXPECT_TRUE(is_sample_playing(key(dead), 8, nullptr));
    EXPECT_FALSE(is_sample_playing(key(far), 4, nullptr));
    EXPECT_TRUE(is_sample_playing(key(far), 44, nullptr));
    EXPECT_TRUE(is_sample_playing(key(far), 56, nullptr));
}

TEST_F(PositionalSoundsTest, AVehiclePlaysAtItsSpeedAndAtHalfVolume) {
    Thing* car = person_at(0, 0);
    car->type = THING_TYPE_VEHICLE;
    car->speed = 640;
    SampleChannel* c = play_sound_at_thing(car, 5, 127, 64, 100, kLoopForever, 1);
    // The requested rate of 100 becomes 110 at this speed, and the volume is half the 126 that a
    // person at the camera would get.
    update_positional_sounds();
    EXPECT_EQ(c->rate, 110);
    EXPECT_EQ(c->volume, 63);
}

TEST_F(PositionalSoundsTest, AChannelWhoseHandleChangedIsLeftAlone) {
    Thing* walker = person_at(0, 0);
    SampleChannel* c = play_sound_at_thing(walker, 3, 127, 64, 100, kLoopForever, 1);
    // The sound is on channel 0. With the snapshot no longer matching its handle, the update
    // passes it by; otherwise a walker at 7000 would have been stopped, as in the test of the
    // moving Thing.
    sample_handle_snapshot[0] = nullptr;
    walker->x = world(7000);
    update_positional_sounds();
    EXPECT_TRUE(is_sample_playing(key(walker), 3, nullptr));
    EXPECT_EQ(c->volume, 126);
}

TEST_F(PositionalSoundsTest, AnEmitterIsMadeWhetherOrNotSoundWorksAndPlaysAtItsPoint) {
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        // Silences the previous round, so that its emitter's sample cannot be mistaken for one
        // started in this round.
        stop_all_samples();
        if (!sound) game_flags &= ~GAME_FLAG_SOUND;
        const uint16_t in_use = simple_things_in_use;
        SimpleThing* emitter = create_sound_emitter(kCamera + 10, 5, kCamera, 12, 0, 0);
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(simple_things_in_use, in_use + 1);
        EXPECT_EQ(emitter->type, THING_TYPE_SOUND_EMITTER);
        EXPECT_EQ(emitter->subtype, 12);
        EXPECT_EQ(emitter->state, 0);
        EXPECT_EQ(emitter->flags, 4u);
        EXPECT_EQ(emitter->frame_timer, kSoundEmitterLife);
        EXPECT_EQ(emitter->x, (kCamera + 10) << 8);
        EXPECT_EQ(emitter->y, 5 << 8);
        // SimpleThing records are 60 bytes apart, unlike the 168 of Things, so key() cannot be
        // used here.
        const int32_t owner =
            static_cast<int32_t>((reinterpret_cast<uint8_t*>(emitter) - simple_things) / 60);
        EXPECT_EQ(is_sample_playing(owner, 12, nullptr), sound);
        // The flags are global, so the sound flag is set again for whatever runs next.
        game_flags |= GAME_FLAG_SOUND;
    }
}

TEST_F(PositionalSoundsTest, NoEmitterOffTheMapOrWhenTheSimpleThingsRunShort) {
    // Map coordinates run from 0 to 32767, and these two calls step just outside at either end.
    EXPECT_EQ(create_sound_emitter(-1, 0, 100, 3, 127, 0), nullptr);
    EXPECT_EQ(create_sound_emitter(100, 0, 32768, 3, 127, 0), nullptr);
    while (simple_things_in_use <= 1495) allocate_simple_thing();
    // The loop stops at 1496 SimpleThings in use, and from there on no emitter is made, even at a
    // valid point.
    EXPECT_EQ(create_sound_emitter(100, 0, 100, 3, 127, 0), nullptr);
}

TEST_F(PositionalSoundsTest, MutingSilencesAllButTheAmbientLoops) {
    play_sample(0, 8, 64, 64, 100, kLoopForever, SAMPLE_PLAY_ONCE);
    SampleChannel* shot = play_sample(0, 9, 127, 64, 100, kLoopForever, SAMPLE_PLAY_NEW);
    mute_world_sounds();
    // The first sound is on channel 0 and keeps its volume. The other is set to 0 rather than
    // stopped.
    EXPECT_EQ(sample_channels[0].volume, 64);
    EXPECT_EQ(shot->volume, 0);
}

class DangerMusicTest : public PositionalSoundsTest {
  protected:
    void SetUp() override {
        PositionalSoundsTest::SetUp();
        danger_music_request = 0;
        danger_music_counter = 0;
        danger_music_on = 0;
        local_player = 0;
        agent_count = 2;
        for (int slot = 0; slot < 2; ++slot) {
            Thing* agent = person_at(0, 0, THING_FLAG_PLAYER_AGENT);
            agent->health = 100;
            agent->max_health = 100;
            // Players refer to their agents by record index, which agent() turns back into a
            // pointer.
            players[0].agents[slot] = key(agent);
        }
    }
    Thing* agent(int slot) { return thing_at(players[0].agents[slot]); }
    // Ticks until the music rises; -1 when it does not within the limit.
    int ticks_until_raised(int limit) {
        // Calls are counted from 1, so the result is the number of updates made, including the one
        // that raised the music.
        for (int tick = 1; tick <= limit; ++tick) {
            update_danger_music(DANGER_MUSIC_TICK);
            if (danger_music_on) return tick;
        }
        return -1;
    }
};

TEST_F(DangerMusicTest, AHurtAgentRaisesTheMusicAfterTheCalmCountAndCalmLowersIt) {
    // 49 of 100 is just under half health and counts as hurt; 50, set further down, does not. The
    // check happens once the counter passes 100, hence on call 101.
    agent(1)->health = 49;
    EXPECT_EQ(ticks_until_raised(200), 101);
    // Re-examined 141 calls after the raise.
    agent(1)->health = 50;
    // Raising the music sets the counter to -40, so it passes 100 again after 141 calls. The loop
    // makes 140 of them, and the music must still be on.
    for (int tick = 1; tick < 141; ++tick) update_danger_music(DANGER_MUSIC_TICK);
    EXPECT_EQ(danger_music_on, 1);
    update_danger_music(DANGER_MUSIC_TICK);
    EXPECT_EQ(danger_music_on, 0);
}

TEST_F(DangerMusicTest, ADeadAgentIsNoDanger) {
    // Zero health would count as hurt, but the destroyed flag takes the agent out. 300 calls are
    // enough for the counter to pass 100, so a check does take place.
    agent(0)->health = 0;
    agent(0)->flags |= THING_FLAG_DESTROYED;
    EXPECT_EQ(ticks_until_raised(300), -1);
}

TEST_F(DangerMusicTest, ARequestCountsOnlyWhenTheCountIsPastTheCalm) {
    // Fifty calls leave the counter short of the 100 it must pass. The request is then cleared
    // without effect, not kept for later.
    for (int tick = 0; tick < 50; ++tick) update_danger_music(DANGER_MUSIC_TICK);
    danger_music_request = 1;
    update_danger_music(DANGER_MUSIC_TICK);
    EXPECT_EQ(danger_music_on, 0);  // dropped
    EXPECT_EQ(danger_music_request, 0);
    // Forcing skips the wait and raises the music at once, leaving the counter at -40 as an
    // ordinary raise does.
    update_danger_music(DANGER_MUSIC_FORCE);
    EXPECT_EQ(danger_music_on, 1);
    EXPECT_EQ(danger_music_counter, -40);
}

TEST_F(DangerMusicTest, QuietDelaysTheNextCheckByTheCalmCount) {
    agent(0)->health = 10;
    // Quiet sets the counter to 1, so although the agent is already badly hurt, it takes another
    // 100 ticks to pass 100.
    update_danger_music(DANGER_MUSIC_QUIET);
    EXPECT_EQ(ticks_until_raised(200), 100);
    mute_world_sounds();  // the pause panel's mute quiets the danger music too
    EXPECT_EQ(danger_music_counter, 1);
}

}  // namespace
