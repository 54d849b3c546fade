// A world of one squad for the mission interface's tests: four agents of the local player,
// the keys and the mouse at rest, an empty local packet.
#pragma once

#include <cstring>

#include "gfx/controllers.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/input_channels.h"
#include "mission_ui/mission_camera.h"
#include "mission_ui/mission_ui_hooks.h"
#include "shell/frame_state.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "tests/fixtures/world_things.h"
#include "tests/shell/world_fixture.h"
#include "view/camera.h"
#include "view/camera_position.h"

// Puts the mission interface's global state into a known start before each test and gives short
// access to what a test changes or checks. SetUp builds on WorldTest's world, clears the input and
// packets, then places the squad. A test then sets keys, buttons or channels, calls a handler and
// reads the resulting order from slot. Derived fixtures must call this SetUp first and this
// TearDown last.
class MissionInputTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Hooks are global and tests replace them freely, so TearDown puts this copy back.
        saved_hooks_ = mission_ui_hooks;
        // Must precede the placing loop, which writes the squad into players[0].
        std::memset(players, 0, sizeof players);
        std::memset(command_packets, 0, sizeof command_packets);
        std::memset(key_table, 0, sizeof key_table);
        std::memset(&controller_state, 0, sizeof controller_state);
        local_player = 0;
        network_game = 0;
        agent_count = 4;
        current_agent = 0;
        agent_command_writer = write_command_slot_0;
        display_state = DISPLAY_STATE_MISSION;
        replay_mode = REPLAY_OFF;
        screen_mode = MODE_320_200_8;
        game_turn = 1000;
        game_flags = 0;
        left_pressed = right_pressed = left_button = right_button = 0;
        pointer_x = 160;
        pointer_y = 100;
        camera_angle = camera_turn = 0;
        view_cos_yaw = 65536;  // the view unturned
        view_sin_yaw = 0;
        camera_follow_thing = 0;
        camera_wanted_angle = 0;
        reset_mission_camera();
        for (int n = 0; n < kAgentSlots; ++n) {
            // Agents stand 512 apart in x: agent 1 is at 4608, which is 18 after the camera tests'
            // shift by 8.
            Thing& t = fixtures::place_new_thing(THING_TYPE_PERSON, 0, 4096 + 512 * n, 4096);
            t.state = ST_WAIT;
            agents_[n] = t.index;
            players[0].agents[n] = agents_[n];
        }
        players[0].controlled_agents[0] = agents_[0];
    }
    void TearDown() override {
        mission_ui_hooks = saved_hooks_;
        // A key left down would otherwise outlast the test.
        std::memset(key_table, 0, sizeof key_table);
        WorldTest::TearDown();
    }
    Thing& agent(int n) { return *thing_at(agents_[n]); }
    AgentControl& channel(int n) { return local_agent_input(n); }
    const CommandSlot& slot(int n) const { return command_packets[0].slots[n]; }
    // Replaces the whole control word, so a kRightButtonLatch set earlier is dropped too.
    void set_device(int n, uint16_t device) { channel(n).control = device; }

    int32_t agents_[kAgentSlots] = {};
    MissionUiHooks saved_hooks_{};
};
