// The demo's orders square: the level's people carry out the rarer script commands as the
// player watches, and a second station whose own state differs in every way sees the same
// world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/mission_start.h"
#include "shell/level_arrays.h"
#include "shell/level_records.h"
#include "shell/level_state.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "sim/objectives.h"
#include "sim/vehicle_fields.h"
#include "sim/weapon_table.h"
#include "tests/fixtures/demo_orders.h"
#include "tests/lockstep/lockstep_fixture.h"
#include "view/camera.h"

namespace orders_lockstep {

// Both runs use this length, so every step the test looks for has to happen within 600 turns, the
// last of them included.
constexpr int32_t kTurns = 600;

// A missing person counts as not dead, so a saved number that finds nobody can never pass for a
// kill. Either sign is enough: the dead state or the destroyed flag.
bool is_dead(const Thing* t) {
    return t != nullptr && (t->state == ST_DEAD || (t->flags & THING_FLAG_DESTROYED));
}

// Null gives false here too, so somebody who cannot be found does not count as having left the
// map.
bool off_map(const Thing* t) {
    return t != nullptr && (t->flags2 & THING_FLAG2_OFF_MAPWHO);
}

// PTARG holds a thing's index, unsigned. It is checked to be a valid index before thing_at looks
// it up, and the things are then compared by address. A person with no valid target therefore
// targets nobody.
bool targets(const Thing* p, int16_t saved) {
    return p != nullptr && is_thing_index(static_cast<int32_t>(p->PTARG)) &&
           thing_at(static_cast<int32_t>(p->PTARG)) == saved_person(saved);
}

// Positions keep the cell in the bits above the lower 16, so one cell is 65536 units: an x of
// 0x318000 is the middle of cell 0x31, which is 49.
int32_t cell_x(const Thing* t) {
    return t->x >> 16;
}
int32_t cell_z(const Thing* t) {
    return t->z >> 16;
}

// The gun while it lies in the street where the level put it.
SimpleThing* fetched_gun() {
    // Null means that no such gun lies on that cell any more, which look() uses as half of its
    // proof that it was taken. The visitor returns false at the first match to end the walk.
    SimpleThing* found = nullptr;
    for_each_used_simple_thing([&](SimpleThing* s, int32_t) {
        if (s->type == THING_TYPE_ITEM && s->value == WEAPON_UZI &&
            (s->x >> 16) == fixtures::kDemoGunCell[0] && (s->z >> 16) == fixtures::kDemoGunCell[1])
            found = s;
        return found == nullptr;
    });
    return found;
}

// What the square's people did in a run.
struct Seen {
    // The health at the start is set once, before the first turn. hunter_health is overwritten at
    // each look, so after the run it holds the final value. The flags below only ever go from
    // false to true: something seen on a single pass stays seen.
    int32_t hunter_health_at_start = 0, hunter_health = 0;
    bool hunter_killing = false, camera_on_hunter = false, camera_given_back = false;
    bool hunted_kept_away = false, hunted_dead[2] = {false, false};
    bool fetcher_fetching = false, gun_taken = false;
    bool pinger_ignoring = false, pinger_noticing_again = false;
    bool marked_man_targeted = false, marked_man_dead = false;
    bool pinger_gone = false, pinger_back = false, pinged_gone = false, pinged_back = false;
    bool blocker_blocking = false, scarer_scaring = false;
    bool killer_killing_trespasser = false, trespasser_dead = false;
    bool waiter_waiting = false, waiter_ran_after_objective = false;
    bool agent_on_its_own = false, agent_ended_its_script = false;
};

void look(Seen& seen) {
    using namespace fixtures;
    const Thing* hunter = saved_person(kDemoHunter);
    if (hunter == nullptr) return;
    seen.hunter_health = hunter->health;
    // The state alone would not do: the hunter must be killing one of its two men, not just
    // anyone.
    seen.hunter_killing |= hunter->state == ST_KILL_PERSON &&
                           (targets(hunter, kDemoHunted[0]) || targets(hunter, kDemoHunted[1]));
    const bool on_hunter = camera_follow_thing != 0 && thing_at(camera_follow_thing) == hunter;
    // The camera counts as given back only if an earlier look found it on the hunter. A camera
    // that follows nothing from the start leaves both flags false.
    seen.camera_given_back |= seen.camera_on_hunter && camera_follow_thing == 0;
    seen.camera_on_hunter |= on_hunter;
    for (int i = 0; i < 2; ++i) {
        const Thing* hunted = saved_person(kDemoHunted[i]);
        // One man keeping away is enough for this flag, while the deaths are kept apart, since
        // both men have to die.
        seen.hunted_kept_away |= hunted != nullptr && hunted->state == ST_AVOID_GROUP;
        seen.hunted_dead[i] |= is_dead(hunted);
    }
    seen.trespasser_dead |= is_dead(saved_person(kDemoTrespasser));
    seen.marked_man_dead |= is_dead(saved_person(kDemoMarkedMan));
    const Thing* fetcher = saved_person(kDemoFetcher);
    seen.fetcher_fetching |= fetcher->state == ST_GET_ITEM;
    // Both halves are needed: the gun gone from its cell and the fetcher carrying it. Another
    // person picking it up, or a fetcher armed in some other way, would not count.
    seen.gun_taken |= fetched_gun() == nullptr && (fetcher->weapons & weapon_bit(WEAPON_UZI));
    const Thing* pinger = saved_person(kDemoPinger);
    const Thing* pinged = saved_person(kDemoPinged);
    // Coming back needs an earlier look that saw the person off the map, so somebody who never
    // left cannot count as returned. The same pattern serves for noticing enemies again.
    seen.pinger_back |= seen.pinger_gone && !off_map(pinger);
    seen.pinger_gone |= off_map(pinger);
    seen.pinged_back |= seen.pinged_gone && !off_map(pinged);
    seen.pinged_gone |= off_map(pinged);
    const bool ignoring = (pinger->flags2 & THING_FLAG2_IGNORE_ENEMIES) != 0;
    seen.pinger_noticing_again |= seen.pinger_ignoring && !ignoring;
    seen.pinger_ignoring |= ignoring;
    const Thing* blocker = saved_person(kDemoBlocker);
    seen.blocker_blocking |= blocker->state == ST_BLOCK_PERSON && targets(blocker, kDemoWalker);
    const Thing* scarer = saved_person(kDemoScarer);
    seen.scarer_scaring |= scarer->state == ST_SCARE_PERSON && targets(scarer, kDemoScared);
    const Thing* killer = saved_person(kDemoCornerKiller);
    seen.killer_killing_trespasser |=
        killer->state == ST_KILL_PERSON && targets(killer, kDemoTrespasser);
    // The corner killer has two victims and the same state for both, so its target tells the two
    // flags apart.
    seen.marked_man_targeted |= killer->state == ST_KILL_PERSON && targets(killer, kDemoMarkedMan);
    const Thing* waiter = saved_person(kDemoObjectiveWaiter);
    const bool met = used_lvl_objectives[kDemoHuntObjective].status == kObjectiveDone;
    // Waiting counts only while the hunt objective is still open. The run counts only after such a
    // wait, with the objective done and the waiter on the exact cell it was sent to, so a waiter
    // that set off early and stayed away from that cell fails.
    seen.waiter_waiting |= !met && waiter->state == ST_WAIT;
    seen.waiter_ran_after_objective |= seen.waiter_waiting && met &&
                                       cell_x(waiter) == kDemoWaiterRun[0] &&
                                       cell_z(waiter) == kDemoWaiterRun[1];
    const Thing* agent = saved_person(kDemoScriptedAgent);
    const bool own = (agent->flags2 & THING_FLAG2_RUN_COMMANDS) != 0;
    // The script counts as ended when the flag has been seen set, is now clear, and the agent
    // stands on the last cell of its walk in that same look. Losing the flag halfway there is not
    // enough.
    seen.agent_ended_its_script |= seen.agent_on_its_own && !own &&
                                   cell_x(agent) == kDemoAgentWalk[0] &&
                                   cell_z(agent) == kDemoAgentWalk[1];
    seen.agent_on_its_own |= own;
}

TEST_F(LockstepTest, TheOrdersSquaresPeopleCarryOutTheirCommandsAndTwoStationsAgree) {
    using namespace fixtures;
    start_demo_mission(true, kDemoOrdersMission);
    ASSERT_NE(saved_person(kDemoHunter), nullptr);
    ASSERT_NE(fetched_gun(), nullptr);
    Seen seen;
    seen.hunter_health_at_start = saved_person(kDemoHunter)->health;
    // The plain local state is applied on every pass, before looking, so that this run is the
    // reference for the second one.
    const std::vector<TurnRecord> first = run_turns(kTurns, [&](int32_t) {
        apply_local_state(LocalState{});
        look(seen);
    });
    // One more look takes in the state in which the run ended.
    look(seen);
    EXPECT_GT(seen.hunter_health, seen.hunter_health_at_start);
    EXPECT_TRUE(seen.hunter_killing);
    EXPECT_TRUE(seen.hunted_kept_away);
    EXPECT_TRUE(seen.hunted_dead[0]);
    EXPECT_TRUE(seen.hunted_dead[1]);
    EXPECT_TRUE(seen.camera_on_hunter);
    EXPECT_TRUE(seen.camera_given_back);
    // This and the fetcher's weapon are read from the live world, not from what was seen, so they
    // must be checked before restart_mission() replaces it.
    EXPECT_EQ(camera_wanted_angle, kDemoCameraAngle);
    EXPECT_TRUE(seen.fetcher_fetching);
    EXPECT_TRUE(seen.gun_taken);
    EXPECT_EQ(saved_person(kDemoFetcher)->current_weapon, WEAPON_UZI);
    EXPECT_TRUE(seen.pinger_gone);
    EXPECT_TRUE(seen.pinger_back);
    EXPECT_TRUE(seen.pinged_gone);
    EXPECT_TRUE(seen.pinged_back);
    EXPECT_TRUE(seen.blocker_blocking);
    EXPECT_TRUE(seen.scarer_scaring);
    EXPECT_TRUE(seen.killer_killing_trespasser);
    EXPECT_TRUE(seen.trespasser_dead);
    EXPECT_TRUE(seen.marked_man_targeted);
    EXPECT_TRUE(seen.marked_man_dead);
    EXPECT_TRUE(seen.pinger_ignoring);
    EXPECT_TRUE(seen.pinger_noticing_again);
    EXPECT_TRUE(seen.waiter_waiting);
    EXPECT_TRUE(seen.waiter_ran_after_objective);
    EXPECT_TRUE(seen.agent_on_its_own);
    EXPECT_TRUE(seen.agent_ended_its_script);

    restart_mission();
    // Nothing is observed here: only the turn records matter, and they must match although the
    // station's own state changes with the pass.
    const std::vector<TurnRecord> second =
        run_turns(kTurns, [](int32_t pass) { apply_local_state(other_station(pass)); });
    // The length is checked first, since a run cut short could agree with another and prove
    // little. A first difference of -1 means that no turn differs.
    ASSERT_EQ(first.size(), static_cast<size_t>(kTurns));
    EXPECT_EQ(first_difference(first, second), -1);
}

}  // namespace orders_lockstep

namespace orders_lockstep {

Thing* saved_vehicle(int16_t saved) {
    Thing* found = nullptr;
    for_each_used_thing([&](Thing* t, int32_t) {
        // Level vehicles are found by serial number, which is the saved number plus 1000: saved
        // vehicle 12 has serial 1012. Null means there is none.
        if (t->type == THING_TYPE_VEHICLE && t->serial == 1000 + saved) found = t;
        return found == nullptr;
    });
    return found;
}

// Appends the value when it differs from the last one.
template <class T>
void note(std::vector<T>& seen, T value) {
    // Repeats in a row collapse, so A, A, B, B, A is kept as A, B, A. The tests can then compare
    // the order of states without depending on how many turns each one lasts.
    if (seen.empty() || seen.back() != value) seen.push_back(value);
}

// The pilot's flyer takes off, flies to the hover point and hovers; the pilot gets out, so it
// lands and parks; boarded again it follows the walker about. The flyer that level data sent
// off rises, flies over the terrain and comes down to park.
TEST_F(LockstepTest, TheOrdersSquaresFlyersHoverLandFollowAndPark) {
    using namespace fixtures;
    start_demo_mission(false, kDemoOrdersMission);
    Thing* piloted = saved_vehicle(kDemoPilotsFlyer);
    Thing* sent = saved_vehicle(kDemoSentFlyer);
    ASSERT_NE(piloted, nullptr);
    ASSERT_NE(sent, nullptr);
    std::vector<uint16_t> piloted_states, sent_modes;
    bool pilot_out = false, followed_far = false;
    run_turns(700, [&](int32_t) {
        note(piloted_states, piloted->state);
        const uint16_t mode = sent->sub_state;
        // While it is parked the flyer's state is noted instead of its sub-state, so that one list
        // shows the whole trip, parking included.
        note(sent_modes, sent->state == ST_V_PARKED ? uint16_t{ST_V_PARKED} : mode);
        const Thing* pilot = saved_person(kDemoPilot);
        // The flyer is also parked before its first flight, when the list holds one entry. More
        // than one entry means it has flown since, so this parking is the one after the landing.
        pilot_out |= piloted->state == ST_V_PARKED && !(pilot->flags & THING_FLAG_IN_VEHICLE) &&
                     piloted_states.size() > 1;
        const int32_t dx = (piloted->x >> 16) - kDemoHoverPoint[0];
        const int32_t dz = (piloted->z >> 16) - kDemoHoverPoint[1];
        // Following counts once the flyer is more than five cells from the hover point: 3 by 4
        // cells gives 25 and does not count, 4 by 4 gives 32 and does.
        followed_far |= pilot->state == ST_FOLLOW_PERSON &&
                        (pilot->flags & THING_FLAG_IN_VEHICLE) && dx * dx + dz * dz > 25;
    });
    const std::vector<uint16_t> flight{ST_V_PARKED,  ST_V_TAKE_OFF, ST_V_FLY_ROUTE, ST_V_HOVER,
                                       ST_V_LANDING, ST_V_PARKED,   ST_V_TAKE_OFF};
    // std::equal reads as many entries as flight has, so the list must be at least that long. Only
    // the beginning is compared: what follows the second take-off is left open.
    ASSERT_GE(piloted_states.size(), flight.size());
    EXPECT_TRUE(std::equal(flight.begin(), flight.end(), piloted_states.begin()));
    EXPECT_TRUE(pilot_out);
    EXPECT_TRUE(followed_far);
    const std::vector<uint16_t> trip{kModeRise, kModeFly, kModeDescend, ST_V_PARKED};
    // The whole list must match here, so any extra mode, or a second trip, fails.
    EXPECT_EQ(sent_modes, trip);
    EXPECT_GT(std::abs((sent->x >> 16) - kDemoSentFlyerCell[0]), 20);
}

}  // namespace orders_lockstep

namespace orders_lockstep {

// A mission whose map has no level, even one played after a level: the game makes the squad at the
// player's start, one agent a cell east of the other, and fills the map with wanderers who walk
// about and with weapons lying scattered; a second station whose own state differs sees the same
// world.
TEST_F(LockstepTest, AMapWithoutALevelGetsTheSquadWanderersAndItems) {
    using namespace fixtures;
    // Played after a mission with a level, as a campaign goes on.
    start_demo_mission(false, kDemoOrdersMission);
    run_turns(10);
    // start_mission() is called with the new mission already current, and with the turns of the
    // one before it still in the world.
    current_mission = kDemoWanderersMission;
    ASSERT_EQ(start_mission(0), 1);
    const Player& local = players[0];
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(is_thing_index(local.agents[slot]));
        const Thing& agent = *thing_at(local.agents[slot]);
        EXPECT_TRUE(agent.flags & THING_FLAG_PLAYER_AGENT);
        EXPECT_EQ(agent.x >> 16, player_start_x[0] + slot);
        EXPECT_EQ(agent.z >> 16, player_start_z[0]);
    }
    // Each wanderer is kept with its x at the start, to be compared after the turns below.
    std::vector<std::pair<Thing*, int32_t>> wanderers;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == THING_TYPE_PERSON && !(t->flags & THING_FLAG_PLAYER_AGENT))
            wanderers.push_back({t, t->x});
        return true;
    });
    int32_t items = 0;
    for_each_used_simple_thing([&](SimpleThing* s, int32_t) {
        items += s->type == THING_TYPE_ITEM;
        return true;
    });
    // The wanderers stand eight cells apart over the open ground.
    EXPECT_GT(wanderers.size(), 50u);
    EXPECT_GT(items, 50);
    run_turns(200);
    size_t moved = 0;
    for (const auto& [t, x] : wanderers) {
        // The modifier bits are masked off, so a wanderer whose state carries them still counts as
        // wandering.
        EXPECT_EQ(t->state & ~kStateModifier, ST_WANDER);
        // Only x is compared, so someone who walked purely north or south counts as not moved.
        // More than half must have moved: of 51 wanderers, at least 26.
        moved += t->x != x;
    }
    EXPECT_GT(moved, wanderers.size() / 2);
    // Two stations starting it afresh agree.
    restart_mission();
    const std::vector<TurnRecord> first = run_turns(200);
    // Restarting before each run gives both the same beginning. Without it the second would go on
    // from where the first stopped.
    restart_mission();
    const std::vector<TurnRecord> second =
        run_turns(200, [](int32_t pass) { apply_local_state(other_station(pass)); });
    EXPECT_EQ(first_difference(first, second), -1);
}

}  // namespace orders_lockstep
