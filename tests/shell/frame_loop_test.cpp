/*
 * Runs single passes, series of passes and the whole game loop, and compares the recorded calls
 * and the globals left behind with what is expected. A test prepares display state, flags, keys or
 * countdown, calls run_game_pass(), run_game_loop() or one of the helpers directly, and then reads
 * call_log(). State carries over from pass to pass, which several tests rely on: the modifier
 * keys, the previous flags and the turn count of one pass decide what the next one does. Tests
 * that walk a table of cases call start_afresh() where the cases must not affect each other.
 */
#include "game/frame_loop.h"

#include <gtest/gtest.h>

#include "frame_loop_fixture.h"
#include "mission_ui/mission_frame.h"
#include "platform/test/test_host.h"

namespace {

using Calls = std::vector<std::string>;

// Switches on nearly everything a mission pass can do at once, so that the order of the calls is
// checked in a single log.
TEST_F(FrameLoopTest, OnePassCallsInOrder) {
    display_state = DISPLAY_STATE_MISSION;
    use_bios_keyboard = 1;
    key_table[KEY_F8] = 1;
    // The mode reset goes by the modifier state left by the pass before, so the bit is set here by
    // hand. With the Ctrl key alone, the first pass would only learn that it is held.
    key_table[KEY_SHIFT_STATE] = SHIFT_STATE_CTRL;
    key_table[KEY_RIGHT_CTRL] = 1;
    // The fixture set previous_game_flags to 0, so the thermal view counts as changed and
    // set_palette is expected in the log.
    game_flags = GAME_FLAG_FLY_OVER | GAME_FLAG_THERMAL_VIEW;
    // The pass takes the countdown from 41 to 40, the value at which the area is blown, so
    // devastate_area is logged after the present.
    devastation_countdown = 41;
    devastation_x = 30;
    devastation_z = 40;
    run_game_pass();
    const Calls expected = {
        "pin_playing_samples", "setup_screen_mode 1",   "poll_bios_keyboard",
        "play_cd_track 7",     "draw_mission_view",     "draw_fly_over_view",
        "run_bonus_game",      "update_mission_frame",  "set_palette",
        "update_world",        "apply_command_packets", "poll_controllers",
        "present_and_clear 0", "devastate_area 30 40",
    };
    EXPECT_EQ(call_log(), expected);
    EXPECT_EQ(game_turn, 1u);
    EXPECT_EQ(previous_game_flags, game_flags);
}

// The front end is the one case here that applies no command packets and presents without
// clearing. The world is updated in three of the states, and state 7 draws nothing yet still
// applies packets and presents.
TEST_F(FrameLoopTest, WhatEachDisplayStateDrawsRunsAndPresents) {
    const struct {
        uint16_t state;
        Calls calls;
    } cases[] = {
        {DISPLAY_STATE_WORLD,
         {"pin_playing_samples", "update_mission_frame", "update_world", "apply_command_packets",
          "poll_controllers", "present_and_clear 0"}},
        {DISPLAY_STATE_MISSION,
         {"pin_playing_samples", "play_cd_track 7", "draw_mission_view", "run_bonus_game",
          "update_mission_frame", "update_world", "apply_command_packets", "poll_controllers",
          "present_and_clear 0"}},
        {DISPLAY_STATE_FRONT_END,
         {"pin_playing_samples", "run_front_end", "update_mission_frame", "poll_controllers",
          "present_frame"}},
        {DISPLAY_STATE_IDLE,
         {"pin_playing_samples", "render_idle_screen", "update_mission_frame",
          "apply_command_packets", "poll_controllers", "present_and_clear 0"}},
        {DISPLAY_STATE_MISSION_NO_VIEW,
         {"pin_playing_samples", "update_mission_frame", "update_world", "apply_command_packets",
          "poll_controllers", "present_and_clear 0"}},
        {7,
         {"pin_playing_samples", "update_mission_frame", "apply_command_packets",
          "poll_controllers", "present_and_clear 0"}},
    };
    for (const auto& c : cases) {
        // Without this the log and game_turn would run on from the case before, and the exact
        // comparisons below would fail from the second case.
        start_afresh();
        SCOPED_TRACE(c.state);
        display_state = c.state;
        run_game_pass();
        EXPECT_EQ(call_log(), c.calls);
        EXPECT_EQ(game_turn, 1u);
        EXPECT_EQ(flash_counter, 1);
    }
}

TEST_F(FrameLoopTest, FrontEndStillCountsTurnsBlinksAndSnows) {
    // Four different values, so that each flash colour can be traced to the one it was copied
    // from.
    colour_yellow = 11;
    colour_red = 12;
    colour_black = 13;
    colour_white = 14;
    weather = WEATHER_SNOW;
    const uint32_t seed = random_seed;
    run_game_pass();
    EXPECT_EQ(colour_flash_a, 11);
    EXPECT_EQ(colour_flash_b, 12);
    run_game_pass();
    EXPECT_EQ(colour_flash_a, 13);
    EXPECT_EQ(colour_flash_b, 14);
    EXPECT_EQ(game_turn, 2u);
    // Both passes together draw 20 random numbers for the snow, though the front end updates no
    // world.
    EXPECT_EQ(random_seed, seed_after(seed, 20));
    EXPECT_EQ(count_calls("update_world"), 0);
    EXPECT_EQ(count_calls("apply_command_packets"), 0);
}

TEST_F(FrameLoopTest, SparseViewDrawsAndPresentsEverySixteenthTurn) {
    display_state = DISPLAY_STATE_MISSION;
    game_flags = GAME_FLAG_SPARSE_VIEW;
    Calls drawn_on;
    // The turn is noted from inside the call. Draw and present of the first pass both see 0, so
    // game_turn goes up after the present.
    frame_loop_calls.draw_mission_view = [] { note_call("draw " + std::to_string(game_turn)); };
    frame_loop_calls.present_and_clear = [](uint8_t) {
        note_call("present " + std::to_string(game_turn));
    };
    // The 33 passes run turns 0 to 32, which takes in three multiples of 16. The world update and
    // the CD track are expected in all 33, as the flag thins out just the drawing and presenting.
    run_passes(33);
    for (const std::string& call : call_log())
        if (call.rfind("draw ", 0) == 0 || call.rfind("present ", 0) == 0) drawn_on.push_back(call);
    EXPECT_EQ(drawn_on,
              (Calls{"draw 0", "present 0", "draw 16", "present 16", "draw 32", "present 32"}));
    EXPECT_EQ(count_calls("update_world"), 33);
    EXPECT_EQ(count_calls("play_cd_track"), 33);
}

TEST_F(FrameLoopTest, GameSpeedFromTheTurnsOfTheLastSecond) {
    const struct {
        int turns;
        uint8_t network;
        // Off the network the speeds fit 800 divided by the turns, rounded down and held to 400 at
        // most: 800 / 3 gives 266, 1 turn gives 400 instead of 800, and 801 turns give 0. On a
        // network the speed is 80 whatever the count.
        uint16_t speed;
    } cases[] = {{25, 0, 32}, {3, 0, 266}, {1, 0, 400}, {20, 0, 40}, {801, 0, 0}, {25, 1, 80}};
    for (const auto& c : cases) {
        start_afresh();
        SCOPED_TRACE(c.turns);
        network_game = c.network;
        run_passes(c.turns);
        EXPECT_EQ(game_speed, c.network ? 80 : 50);  // no whole second measured yet
        clock_advance_microseconds(1000000);
        // The next pass is the first to see a new second. It reports the passes run before it and
        // not itself: after 25 passes, the 26th sets turns_per_second to 25.
        run_game_pass();
        EXPECT_EQ(turns_per_second, c.turns);
        EXPECT_EQ(game_speed, c.speed);
        // Within the same second the last count holds.
        run_passes(5);
        EXPECT_EQ(turns_per_second, c.turns);
        EXPECT_EQ(game_speed, c.speed);
    }
}

TEST_F(FrameLoopTest, CtrlF8ResetsTheScreenModeOncePerPress) {
    screen_mode = 13;
    key_table[KEY_LEFT_CTRL] = 0x21;
    key_table[KEY_F8] = 0x21;
    // The second pass resets the mode and sets the F8 entry to 0, which is why the three passes
    // after it do nothing more although Ctrl is still held.
    run_passes(5);  // the first pass only learns that Ctrl is held
    EXPECT_EQ(count_calls("setup_screen_mode"), 1);
    EXPECT_EQ(count_calls("setup_screen_mode 13"), 1);
    EXPECT_EQ(key_table[KEY_F8], 0);

    key_table[KEY_LEFT_CTRL] = 0;
    // This pass lets the modifier state forget Ctrl. Without it the next pass would still take
    // Ctrl as held and reset the mode again.
    run_game_pass();
    key_table[KEY_F8] = 0x01;  // F8 alone
    run_passes(3);
    EXPECT_EQ(count_calls("setup_screen_mode"), 1);
    EXPECT_EQ(key_table[KEY_F8], 0x01);
}

TEST_F(FrameLoopTest, ShiftStateFollowsTheModifierKeys) {
    const struct {
        std::vector<int> keys;
        uint8_t bits;
    } cases[] = {
        {{}, 0},   {{42}, 1},  {{54}, 1}, {{29}, 2},          {{157}, 2},
        {{56}, 4}, {{184}, 4}, {{66}, 0}, {{42, 157, 56}, 7},
    };
    for (const auto& c : cases) {
        std::fill(std::begin(key_table), std::end(key_table), 0);
        // The three low bits start out set, so bits of keys that are not held must be cleared too:
        // with no key held 0xF7 becomes 0xF0, and with 42, 157 and 56 held it stays 0xF7.
        key_table[KEY_SHIFT_STATE] = 0xF7;  // bits above the modifiers are left alone
        for (int key : c.keys) key_table[key] = 0x11;
        refresh_shift_state();
        EXPECT_EQ(key_table[KEY_SHIFT_STATE], 0xF0 | c.bits);
    }
}

TEST_F(FrameLoopTest, PaletteIsWrittenAgainOnlyWhenTheThermalViewChanges) {
    run_game_pass();
    game_flags |= GAME_FLAG_THERMAL_VIEW | GAME_FLAG_FLY_OVER;
    run_game_pass();
    // Dropping the fly-over flag changes game_flags but not the thermal view, so the count must
    // stay at 1.
    game_flags &= ~GAME_FLAG_FLY_OVER;
    run_game_pass();
    EXPECT_EQ(count_calls("set_palette"), 1);
    game_flags &= ~GAME_FLAG_THERMAL_VIEW;
    run_game_pass();
    EXPECT_EQ(count_calls("set_palette"), 2);
}

TEST_F(FrameLoopTest, DevastationBlowsTheAreaThenExplodesForFortyPasses) {
    devastation_countdown = 50;
    devastation_x = 2;  // near the edge: explosions may lie off the map
    devastation_z = 20;
    ReferenceRandom reference{random_seed};
    Calls expected;
    // The countdown is 50 minus the pass number. Pass 10 brings it to 40 and blows the area,
    // passes 11 to 50 set off two explosions each, and pass 51 finds it at 0 and does nothing.
    for (int pass = 1; pass <= 51; ++pass) {
        if (pass == 10) expected.push_back("devastate_area 2 20");
        if (pass <= 10 || pass > 50) continue;
        for (int blast = 0; blast < 2; ++blast) {
            // The row is drawn before the column, and swapping the two would pair the random
            // numbers differently. With 20 and 2 as the centre, z runs from 13 to 28 and x from -5
            // to 10.
            const int z = (reference.next() & 15) + 20 - 7;
            const int x = (reference.next() & 15) + 2 - 7;
            expected.push_back("create_explosion " + std::to_string(x * 65536) + " 0 " +
                               std::to_string(z * 65536) + " 95");
        }
    }
    Calls seen;
    for (int pass = 1; pass <= 51; ++pass) {
        call_log().clear();
        run_game_pass();
        // The countdown's work follows the present.
        bool presented = false;
        for (const std::string& call : call_log()) {
            if (call.rfind("present", 0) == 0) presented = true;
            if (call.rfind("devastate", 0) == 0 || call.rfind("create_explosion", 0) == 0) {
                EXPECT_TRUE(presented) << call;
                seen.push_back(call);
            }
        }
    }
    EXPECT_EQ(seen, expected);
    // One devastation and 40 passes of two explosions make 81.
    EXPECT_EQ(seen.size(), 81u);
    EXPECT_EQ(devastation_countdown, 0);
    // Equal seeds show that the passes drew no random numbers beyond the two for each explosion.
    EXPECT_EQ(random_seed, reference.seed);
}

TEST_F(FrameLoopTest, ControllersFoldIntoSlotZero) {
    const struct {
        uint16_t state;
        uint8_t controller_agents;
        int32_t buttons;
        int32_t x, y;
    } cases[] = {
        // One controller for the squad, or the menus: every button and direction.
        {DISPLAY_STATE_MISSION, 0, 1 | 2 | 64 | 128 | 8, -1, 1},
        {DISPLAY_STATE_FRONT_END, 2, 1 | 2 | 64 | 128 | 8, -1, 1},
        // A controller per agent: the others pass on only the shared buttons.
        {DISPLAY_STATE_MISSION, 2, 1 | 64 | 128, 0, 0},
        {DISPLAY_STATE_WORLD, 2, 1, 0, 0},
    };
    // merge_controllers() is called directly, without a pass around it, so the slots hold just
    // what is set here.
    for (const auto& c : cases) {
        start_afresh();
        SCOPED_TRACE(c.state);
        display_state = c.state;
        players[0].controller_agents = c.controller_agents;
        // These two entries hold the buttons that other controllers still pass on in a mission
        // with a controller per agent: 64 from slot 1 and 128 from slot 3, which with slot 0's own
        // 1 makes 193.
        pad_assignments[3] = 64;
        pad_assignments[4] = 128;
        ControllerState& s = controller_state;
        // The count is of active slots and not a highest index: slots 0, 1 and 3 make up the
        // three, so slot 3 is merged and the walk ends before slot 5.
        s.slot_count = 3;
        s.slot_active[0] = s.slot_active[1] = s.slot_active[3] = 1;
        s.buttons[0] = 1;
        s.buttons[1] = 2 | 64;
        s.buttons[2] = 4;  // not active
        s.buttons[3] = 8 | 128;
        s.buttons[5] = 16;  // active but past the slot count
        s.slot_active[5] = 1;
        s.axis_direction[AXIS_X][1] = -1;
        s.axis_direction[AXIS_Y][3] = 1;
        merge_controllers();
        EXPECT_EQ(s.buttons[0], c.buttons);
        EXPECT_EQ(s.axis_direction[AXIS_X][0], c.x);
        EXPECT_EQ(s.axis_direction[AXIS_Y][0], c.y);
    }
}

TEST_F(FrameLoopTest, SlotCountBeyondTheActiveSlotsStaysInsideTheState) {
    // The count can never be reached with one active slot, so the walk has to end at the last
    // slot. Slot 15 must still be merged on the way.
    controller_state.slot_count = 1000;
    controller_state.slot_active[15] = 1;
    controller_state.buttons[15] = 32;
    merge_controllers();
    EXPECT_EQ(controller_state.buttons[0], 32);
}

TEST_F(FrameLoopTest, ClosingTheWindowEndsTheLoopAfterItsPassThenFadesOut) {
    auto* test_host = dynamic_cast<TestHost*>(&host());
    ASSERT_NE(test_host, nullptr);
    const uint64_t paced = test_host->turns_paced();
    // Due at time 0, the request arrives during the first pass. That pass is still finished,
    // counted and paced before the loop ends.
    test_host->at(0, [] { host_request_quit(); });
    run_game_loop();
    EXPECT_EQ(quit_game, 1);
    EXPECT_EQ(game_turn, 1u);
    EXPECT_EQ(test_host->turns_paced(), paced + 1);
    // The last three calls are enough: the pass's present, then the end of the recording, then the
    // fade to black.
    const Calls tail(call_log().end() - 3, call_log().end());
    EXPECT_EQ(tail, (Calls{"present_frame", "stop_recording", "fade_palette black 16 1"}));
}

// The window holds the desktop's pointer while a mission plays, where the screen's edge scrolls
// the view, and lets it go on the menus and under the end banner, so that the desktop (the
// window's close button) can be reached there.
TEST_F(FrameLoopTest, ThePointerIsHeldOnlyWhileAMissionPlays) {
    auto* test_host = dynamic_cast<TestHost*>(&host());
    ASSERT_NE(test_host, nullptr);
    const struct {
        const char* what;
        uint16_t state;
        int16_t status;
        bool held;
    } cases[] = {
        {"the menus", DISPLAY_STATE_FRONT_END, 0, false},
        {"a mission in play", DISPLAY_STATE_MISSION, 0, true},
        {"the banner of a mission won", DISPLAY_STATE_MISSION, 1, false},
        {"the banner of a mission lost", DISPLAY_STATE_MISSION, -1, false},
        {"back to the menus", DISPLAY_STATE_FRONT_END, 0, false},
    };
    // The cases follow on from one another without start_afresh(), so the pointer has to be let go
    // after it was really held and not merely never taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        display_state = c.state;
        mission_status = c.status;
        run_game_pass();
        EXPECT_EQ(test_host->pointer_held(), c.held);
        EXPECT_EQ(host_pointer_held(), c.held);
    }
    // The fixture does not assign mission_status itself, so the test puts it back for those that
    // follow.
    mission_status = 0;
}

// The loop looks at quit_game before its first pass. The recording is stopped and the screen faded
// even when no pass has run.
TEST_F(FrameLoopTest, QuitBeforeTheFirstPassRunsNoPass) {
    quit_game = 1;
    run_game_loop();
    EXPECT_EQ(call_log(), (Calls{"stop_recording", "fade_palette black 16 1"}));
    EXPECT_EQ(game_turn, 0u);
}

}  // namespace
