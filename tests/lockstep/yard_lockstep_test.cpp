// The demo's yard: the lift carries the waiting civilian to its top, the gate opens when its
// keeper asks it to, the gun
// turret turns to the intruder and shoots it, the walking machine is built and moves its
// parts; a second station, whose own state differs in every way, agrees turn by turn.
#include <gtest/gtest.h>

#include <vector>

#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "sim/building_collapse.h"
#include "sim/building_fields.h"
#include "tests/fixtures/demo_buildings.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

constexpr int32_t kTurns = 160;
constexpr uint8_t kMechModel = 59;

std::vector<int32_t> mech_part_places() {
    std::vector<int32_t> places;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type != THING_TYPE_MECH_PART) return true;
        places.insert(places.end(), {t->x, t->y, t->z});
        return true;
    });
    return places;
}

bool on_cell(const Thing& t, const int32_t cell[2]) {
    return (t.x >> 16) == cell[0] && (t.z >> 16) == cell[1];
}

// What the yard's pieces did in a run.
struct Seen {
    bool rode = false, set_down_at_top = false;
    int16_t turret_start = 0;
    bool turret_turned = false, turret_aimed = false;
    std::vector<int32_t> parts_at_start;
    bool parts_moved = false;
    int32_t turns = 0, gate_asked = -1;  // the turn the gate began to open
};

void look(Seen& seen) {
    const Thing* rider = saved_person(fixtures::kDemoLiftRider);
    seen.rode |= rider != nullptr && (rider->flags & kRidingLift);
    seen.set_down_at_top |= rider != nullptr && !(rider->flags & kRidingLift) &&
                            on_cell(*rider, fixtures::kDemoLiftTop);
    const Thing* turret = first_of(THING_TYPE_BUILDING, BUILDING_GUN_TURRET);
    const Thing* intruder = saved_person(fixtures::kDemoIntruderIndex);
    if (turret != nullptr) {
        seen.turret_turned |= turret_heading(*turret) != seen.turret_start;
        seen.turret_aimed |= intruder != nullptr && turret->PTARG == uint32_t(intruder->index);
    }
    seen.parts_moved |= mech_part_places() != seen.parts_at_start;
    const Thing* gate = first_of(THING_TYPE_BUILDING, BUILDING_GATE);
    if (seen.gate_asked < 0 && gate != nullptr && gate->state == kGateOpening)
        seen.gate_asked = seen.turns;
    ++seen.turns;
}

TEST_F(LockstepTest, TheYardsLiftGateTurretAndWalkingMachineActAndTwoStationsAgree) {
    start_demo_mission(true, fixtures::kDemoYardMission);
    const Thing* turret = first_of(THING_TYPE_BUILDING, BUILDING_GUN_TURRET);
    const Thing* gate = first_of(THING_TYPE_BUILDING, BUILDING_GATE);
    const Thing* mech = first_of(THING_TYPE_VEHICLE, kMechModel);
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(mech, nullptr);
    // The level gives the turret its group.
    EXPECT_EQ(turret->home_group, fixtures::kDemoTurretGroup);
    Seen seen;
    seen.turret_start = turret_heading(*turret);
    seen.parts_at_start = mech_part_places();
    EXPECT_EQ(seen.parts_at_start.size(), 3u * 12);
    const int16_t intruder_health = saved_person(fixtures::kDemoIntruderIndex)->health;

    const std::vector<TurnRecord> first = run_turns(kTurns, [&](int32_t) {
        apply_local_state(LocalState{});
        look(seen);
    });
    look(seen);
    EXPECT_TRUE(seen.rode);
    EXPECT_TRUE(seen.set_down_at_top);
    // Closed until its keeper has waited and asked; open a while after.
    EXPECT_GE(seen.gate_asked, fixtures::kDemoGateKeeperWait);
    EXPECT_LT(seen.gate_asked, kTurns / 2);
    EXPECT_EQ(gate->state, kGateOpen);
    EXPECT_EQ(gate_angle(*gate), 0);
    EXPECT_TRUE(seen.turret_turned);
    EXPECT_TRUE(seen.turret_aimed);
    const Thing* intruder = saved_person(fixtures::kDemoIntruderIndex);
    EXPECT_TRUE(intruder == nullptr || intruder->health < intruder_health ||
                (intruder->flags & THING_FLAG_DESTROYED));
    EXPECT_TRUE(seen.parts_moved);

    restart_mission();
    const std::vector<TurnRecord> second =
        run_turns(kTurns, [](int32_t pass) { apply_local_state(other_station(pass)); });
    ASSERT_EQ(first.size(), static_cast<size_t>(kTurns));
    EXPECT_EQ(first_difference(first, second), -1);
}

}  // namespace
