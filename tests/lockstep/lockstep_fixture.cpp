/*
 * Starts a mission in the test process, advances it one frame-loop pass at a time on a virtual
 * clock and turns each pass into a comparable record. start_demo_mission must come first, because
 * it takes the world snapshot that restart_mission later puts back. Both run loops go through
 * run_one_pass and differ only in where the caller's code cuts in: before the pass, or inside it
 * after the input step. The lookup helpers at the end return pointers into the live Thing pool, or
 * null.
 */
#include "tests/lockstep/lockstep_fixture.h"

#include "game/command_line.h"
#include "game/frame_loop.h"
#include "game/map_loader.h"
#include "game/mission_start.h"
#include "platform/clock.h"
#include "shell/missions.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/used_things.h"
#include "shell/weapon_kinds.h"
#include "shell/world_state.h"
#include "sim/world_update.h"
#include "view/camera_position.h"

namespace {

constexpr uint64_t kTurnSlot = 1000000 / 20;  // the paced rate of a run without a display

// The world snapshot taken when start-up has finished and before any mission ran.
WorldSnapshot start_up_world;

void pace_like_a_headless_host() {
    const uint64_t now = clock_microseconds();
    // Moves to the next slot boundary, never by zero: with slots of 50000, a clock at 120000
    // advances 30000, and one exactly on 150000 advances a full 50000.
    clock_advance_microseconds((now / kTurnSlot + 1) * kTurnSlot - now);
}

// The frame loop's measurement of the turn rate starts again with the mission's clock.
void restart_the_clock() {
    clock_use_virtual(true);
    restart_turn_rate_measurement();
}

}  // namespace

void LockstepTest::start_demo_mission(bool network, uint16_t mission, int32_t pre_run_turns) {
    // The generator and the station's own state as a fresh process has them, whatever the
    // program's earlier tests drew and set.
    random_seed = kInitialRandomSeed;
    apply_local_state(LocalState{});
    const char* const argv[] = {"game"};
    read_switches(1, argv);
    finish_start_up_settings();
    start();
    if (network) {
        network_game = 1;
        active_players = 0x03;
    }
    // Taken after the network settings but before start_mission, so a restart begins from a world
    // in which no turn has run.
    start_up_world = take_world_snapshot();
    restart_the_clock();
    loaded_map_number = 0;  // a map an earlier game in this process loaded is gone
    current_mission = mission;
    // A negative count keeps the mission's own; the cast keeps the low eight bits, so 300 would
    // become 44.
    if (pre_run_turns >= 0 && missions != nullptr && mission < mission_count)
        missions[mission].pre_run_turns = static_cast<uint8_t>(pre_run_turns);
    ASSERT_EQ(start_mission(0), 1);
}

void LockstepTest::restart_mission() {
    reset_world_state();
    restore_world_snapshot(start_up_world);
    // The map is read again, as the restarts do.
    loaded_map_number = 0;
    restart_the_clock();
    ASSERT_EQ(start_mission(0), 1);
}

void LockstepTest::apply_local_state(const LocalState& local) {
    local_random_seed = local.local_random_seed;
    local_player = local.local_player;
    current_agent = local.current_agent;
    camera_x = local.camera_x;
    camera_z = local.camera_z;
    camera_angle = local.camera_angle;
    display_state = local.view_drawn ? DISPLAY_STATE_MISSION : DISPLAY_STATE_MISSION_NO_VIEW;
    // Changes the one bit and leaves the other game flags as they are.
    const auto set_flag = [](uint32_t bit, bool on) {
        game_flags = on ? (game_flags | bit) : (game_flags & ~bit);
    };
    set_flag(GAME_FLAG_SOUND, local.sound_on);
    set_flag(GAME_FLAG_OVERLAYS, local.developer_displays);
    set_flag(GAME_FLAG_THERMAL_VIEW, local.thermal_view);
    cheat_flags = local.developer_displays ? (cheat_flags | CHEAT_FLAG_DEVELOPER_KEYS)
                                           : (cheat_flags & ~CHEAT_FLAG_DEVELOPER_KEYS);
}

TurnRecord LockstepTest::run_one_pass() {
    run_game_pass();
    pace_like_a_headless_host();
    // The turn the world ran, also in a pass that started the mission again.
    return {game_turn - 1, world_checksum, world_digest()};
}

std::vector<TurnRecord> LockstepTest::run_turns(int32_t turns, const BeforePass& before) {
    std::vector<TurnRecord> records;
    records.reserve(static_cast<size_t>(turns));
    // A mission that sets quit_game ends the loop early, so the result can be shorter than asked;
    // callers check its size before trusting a comparison.
    for (int32_t t = 0; t < turns && !quit_game; ++t) {
        if (before) before(t);
        records.push_back(run_one_pass());
    }
    return records;
}

namespace {
// The replacement step is stored as a plain function pointer and cannot capture, so what it needs
// is kept here. Calls must not nest: an inner one would save the wrapper as the original step, and
// it would then call itself without end.
void (*frame_input_step)() = nullptr;
std::function<void()> after_input_step;
}  // namespace

std::vector<TurnRecord> LockstepTest::run_turns_after_input(int32_t turns,
                                                            const BeforePass& orders) {
    frame_input_step = frame_loop_calls.update_mission_frame;
    frame_loop_calls.update_mission_frame = [] {
        frame_input_step();
        if (after_input_step) after_input_step();
    };
    int32_t pass = 0;
    // Holds pass by reference, so orders sees the loop's current number; the hook is cleared below
    // before that local goes away.
    after_input_step = [&] { orders(pass); };
    std::vector<TurnRecord> records;
    records.reserve(static_cast<size_t>(turns));
    for (; pass < turns && !quit_game; ++pass) records.push_back(run_one_pass());
    after_input_step = nullptr;
    frame_loop_calls.update_mission_frame = frame_input_step;
    return records;
}

// A mismatch gives the recorded game turn, not the index. If one run is merely a shorter copy of
// the other, the shorter length is returned: 5 and 3 records give 3.
int32_t first_difference(const std::vector<TurnRecord>& a, const std::vector<TurnRecord>& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (!(a[i] == b[i])) return static_cast<int32_t>(a[i].turn);
    return a.size() == b.size() ? -1 : static_cast<int32_t>(n);
}

LocalState other_station(int32_t pass) {
    LocalState other;
    other.local_random_seed = 0x9E3779B9u * static_cast<uint32_t>(pass + 1);
    other.local_player = 1;
    // Each channel is held for three passes: 0 to 2 give 0, 3 to 5 give 1, and pass 12 is back at
    // 0.
    other.current_agent = static_cast<uint8_t>((pass / 3) % 4);
    other.camera_x = 4096 + 37 * pass;
    other.camera_z = 20000 - 11 * pass;
    other.camera_angle = static_cast<uint32_t>(pass * 5) & 2047;
    other.view_drawn = pass % 7 < 3;
    other.sound_on = true;
    other.developer_displays = true;
    other.thermal_view = (pass / 50) % 2 == 1;
    return other;
}

Thing* first_of(uint8_t type, uint8_t subtype) {
    Thing* found = nullptr;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == type && t->subtype == subtype) found = t;
        return found == nullptr;
    });
    return found;
}

Thing* squad_agent_carrying(uint8_t weapon) {
    for (int32_t index : players[0].agents) {
        // Squad slots without a valid Thing index are skipped before the lookup.
        if (!is_thing_index(index)) continue;
        Thing* t = thing_at(index);
        if (t->weapons & weapon_bit(weapon)) return t;
    }
    return nullptr;
}

Thing* saved_person(int16_t saved) {
    Thing* found = nullptr;
    for_each_used_thing([&](Thing* t, int32_t) {
        // The match is on the serial, not the pool index: saved 12 looks for serial 1012.
        if (t->type == THING_TYPE_PERSON && t->serial == 1000 + saved) found = t;
        return found == nullptr;
    });
    return found;
}
