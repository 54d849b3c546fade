// The squad's orders onto the walk faces of the demo city, given as the mouse gives them: a
// click on the roof of the first block takes the agent up its ramp and onto the roof, whatever
// order the click makes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "mission_ui/command_slots.h"
#include "shell/level_arrays.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "shell/weapon_kinds.h"
#include "shell/world_objects.h"
#include "shell/world_store_records.h"
#include "sim/person_orders.h"
#include "tests/fixtures/demo_city.h"
#include "tests/lockstep/lockstep_fixture.h"
#include "tests/sim/case_names.h"

namespace walk_face_orders {

constexpr int32_t kTurns = 400;
constexpr int32_t kNear = 64;         // map units
constexpr uint8_t kRunningKind = 19;  // the animation kind of a running person

// The first block's roof, as the mouse names a quad: negated.
int16_t first_roof() {
    const fixtures::DemoBlock& b = fixtures::kDemoBlocks[0];
    for (uint16_t q = 1; q < next_object_face4; ++q) {
        const ObjectFace4& f = object_faces4[q];
        const WorldObject& o = objects[f.object];
        if (!(f.flags & kObjectFaceWalkable) || o.x != b.x0 * 256 || o.z != b.z0 * 256) continue;
        if (object_points[f.points[0]].y == b.height && object_points[f.points[3]].y == b.height)
            return static_cast<int16_t>(-q);
    }
    return 0;
}

// The mine the agent laid, or none.
const SimpleThing* laid_mine(int16_t agent) {
    const SimpleThing* found = nullptr;
    for_each_used_simple_thing([&](SimpleThing* s, int32_t) {
        if (s->type == THING_TYPE_ITEM && s->source == agent) found = s;
        return found == nullptr;
    });
    return found;
}

struct FaceOrder {
    const char* name;
    uint16_t order;
    uint8_t weapon;  // the agent's current weapon, 0 for none
    bool runs;
};

// Every order that a click on a walk face makes and that walks the agent there: the walks,
// the wire weapons' walk, and the mines' walk to the spot where the mine is laid.
constexpr FaceOrder kFaceOrders[] = {
    {"go", ORDER_GO_TO_FACE_POINT, 0, false},
    {"run", ORDER_RUN_TO_FACE_POINT, 0, true},
    {"razor wire", ORDER_FIRE_AT_FACE_POINT, WEAPON_RAZOR_WIRE, false},
    {"razor wire, running", ORDER_RUN_FIRE_AT_FACE_POINT, WEAPON_RAZOR_WIRE, true},
    {"explode wire", ORDER_FIRE_AT_FACE_POINT, WEAPON_EXPLODE_WIRE, false},
    {"mine", ORDER_PLANT_MINE_ON_FACE, WEAPON_EXPLOSIVE_MINE, false},
    {"mine, running", ORDER_RUN_PLANT_MINE_ON_FACE, WEAPON_ELECTRIC_MINE, true},
};

class RoofClick : public LockstepTest, public ::testing::WithParamInterface<FaceOrder> {};

TEST_P(RoofClick, TakesTheAgentOntoThatRoof) {
    const FaceOrder& c = GetParam();
    const int32_t x = fixtures::kDemoBlocks[0].x0 * 256 + 600;
    const int32_t z = fixtures::kDemoBlocks[0].z0 * 256 + 500;
    apply_local_state(LocalState{});
    start_demo_mission(false, fixtures::kDemoFirstMission);
    const int16_t roof = first_roof();
    ASSERT_NE(roof, 0);
    const auto agent = static_cast<int16_t>(local_player_record().agents[0]);
    Thing& a = *thing_at(agent);
    if (c.weapon != 0) {
        a.weapons |= weapon_bit(c.weapon);
        a.current_weapon = c.weapon;
    }
    uint32_t after_order = 0;
    bool ran = false, arrived = false;
    int16_t mine_face = 0;
    run_turns_after_input(kTurns, [&](int32_t pass) {
        if (pass == 1)
            agent_command_writer(&local_command_packet(), c.order, agent, static_cast<int16_t>(x),
                                 roof, static_cast<int16_t>(z));
        if (pass == 3) after_order = a.flags2;
        ran |= pass > 1 && a.anim_kind == kRunningKind;
        arrived |= a.object_face == roof && std::abs((a.x >> 8) - x) < kNear &&
                   std::abs((a.z >> 8) - z) < kNear;
        // The mine is looked at as it is laid: it goes off in the end.
        if (const SimpleThing* mine = laid_mine(agent); mine != nullptr && mine_face == 0)
            mine_face = mine->face;
    });
    EXPECT_EQ(after_order & (THING_FLAG2_ROUTE_FAILED | THING_FLAG2_NO_ROUTE), 0u);
    EXPECT_EQ(ran, c.runs);
    EXPECT_TRUE(arrived) << "the agent ended at " << (a.x >> 8) << ", " << (a.z >> 8) << " on face "
                         << a.object_face;
    if (c.order == ORDER_PLANT_MINE_ON_FACE || c.order == ORDER_RUN_PLANT_MINE_ON_FACE) {
        EXPECT_EQ(mine_face, roof);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFaceOrder, RoofClick, ::testing::ValuesIn(kFaceOrders),
                         [](const auto& info) { return case_name(info.param.name); });

}  // namespace walk_face_orders
