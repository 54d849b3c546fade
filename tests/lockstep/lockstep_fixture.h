// The demo mission started as `game -m1` starts it, on the test host, and run pass by pass
// through the frame loop; each turn's world checksum and deep digest are recorded. Between
// two runs the whole world state is reset and the mission started again, as the network
// restart does. A run may change every piece of the station's own state before each pass,
// which must never change the world.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

struct Thing;

#include "tests/shell/start_up_fixture.h"

struct TurnRecord {
    uint32_t turn;
    uint32_t checksum;
    uint64_t digest;
    bool operator==(const TurnRecord&) const = default;
};

// The station's own state: none of it may decide anything in the world.
struct LocalState {
    uint32_t local_random_seed = 1;
    uint8_t local_player = 0;
    uint8_t current_agent = 0;  // the channel the station's keys and mouse drive
    int32_t camera_x = 0, camera_z = 0;
    uint32_t camera_angle = 0;
    bool view_drawn = true;
    bool sound_on = false;
    bool developer_displays = false;
    bool thermal_view = false;
};

// The other station of a twin run in pass n: another player driving each of its channels in
// turn, its own random numbers, its camera elsewhere and turning, its view drawn only now and then,
// sound and every developer display on, and the thermal view switched on and off.
LocalState other_station(int32_t pass);

// The Thing that the level file saved under that index, or none.
Thing* saved_person(int16_t saved);
// The first used Thing of that type and subtype, or none.
Thing* first_of(uint8_t type, uint8_t subtype);
// The first agent of the local squad (player 0) that carries the weapon, or none.
Thing* squad_agent_carrying(uint8_t weapon);

class LockstepTest : public StartUpTest {
  protected:
    // Start-up with -m1: the demo mission (or another of the demo's) runs from the first pass
    // on. A network game has players 0 and 1 taking part and the mission started again for
    // them.
    // pre_run_turns, when not negative, replaces the mission's own count.
    void start_demo_mission(bool network, uint16_t mission = 1, int32_t pre_run_turns = -1);
    // Resets the whole world state and starts the mission again from its files.
    void restart_mission();
    // Runs passes of the frame loop; `before`, when given, runs before pass n (from 0).
    using BeforePass = std::function<void(int32_t)>;
    std::vector<TurnRecord> run_turns(int32_t turns, const BeforePass& before = {});
    // Runs passes of the frame loop; `orders` runs in pass n right after the frame's input step,
    // where the mission interface writes the local player's orders (the keyboard channel
    // writes its selected agent's slot every pass, so orders written before the pass are lost).
    std::vector<TurnRecord> run_turns_after_input(int32_t turns, const BeforePass& orders);

    static void apply_local_state(const LocalState& local);
    TurnRecord run_one_pass();
};

// The first turn at which two records differ, or -1.
int32_t first_difference(const std::vector<TurnRecord>& a, const std::vector<TurnRecord>& b);
