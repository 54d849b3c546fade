// Group relations, line of sight, target choice, calls for help and panic.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "shell/frame_state.h"
#include "shell/level_state.h"
#include "shell/players.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/group_help.h"
#include "sim/group_relations.h"
#include "sim/level_start.h"
#include "sim/persuasion.h"
#include "sim/thing_lists.h"
#include "tests/sim/case_names.h"
#include "tests/sim/combat_world_fixture.h"

namespace {

constexpr uint8_t kUzi = 1;  // reach 5 cells

class RelationsTest : public CombatWorldTest {
  protected:
    void SetUp() override {
        CombatWorldTest::SetUp();
        persuaded_count = 1;
        update_auto_targeting(1);
    }
    // A person of group 1 at (4000, 4000) facing east (+x), with an uzi.
    Thing* add_viewer() {
        Thing* v = add_fighter(4000, 4000, 3, 1, weapon_bit(kUzi), kUzi);
        v->facing = 2;
        return v;
    }
};

// The relation of a viewer of group 1 to another of group 2.
struct RelationCase {
    const char* name;
    uint32_t enemies, armed, carriers, truce;
    uint8_t other_weapon;  // held
    uint32_t other_carried;
    bool other_targets_viewer;
    bool viewer_agent;
    int16_t viewer_mood;
    uint8_t other_group;
    int32_t expected;
};

const RelationCase kRelations[] = {
    {"strangers", 0, 0, 0, 0, 0, 0, false, false, 0, 2, 0},
    {"enemies", 1u << 2, 0, 0, 0, 0, 0, false, false, 0, 2, 4},
    {"truce beats enemies", 1u << 2, 0, 0, 1u << 2, 0, 0, false, false, 0, 2, 0},
    {"truce beats being targeted", 0, 0, 0, 1u << 2, 0, 0, true, false, 0, 2, 0},
    {"same group never fights", 0xFFFFFFFF, 0, 0, 0, kUzi, 0, true, true, -100, 1, 0},
    {"targeted by the other", 1u << 2, 0, 0, 0, 0, 0, true, false, 0, 2, 5},
    {"armed in an armed-hostile group", 0, 1u << 2, 0, 0, kUzi, weapon_bit(kUzi), false, false, 0,
     2, 2},
    {"unarmed in an armed-hostile group", 0, 1u << 2, 0, 0, 0, weapon_bit(kUzi), false, false, 0, 2,
     0},
    {"carrier in a carrier-hostile group", 0, 0, 1u << 2, 0, 0, weapon_bit(kUzi), false, false, 0,
     2, 3},
    {"the energy shield is no weapon to carry", 0, 0, 1u << 2, 0, 0, weapon_bit(23), false, false,
     0, 2, 0},
    {"agent with mood -51 is berserk", 0, 0, 0, 0, 0, 0, false, true, -51, 2, 4},
    {"agent with mood -50 is not", 0, 0, 0, 0, 0, 0, false, true, -50, 2, 1},
    {"a crazy person's group number is its low bits", 1u << 2, 0, 0, 0, 0, 0, false, false, 0,
     128 + 2, 4},
};

class RelationMatrix : public RelationsTest, public ::testing::WithParamInterface<RelationCase> {};

TEST_P(RelationMatrix, GivesTheRelation) {
    const RelationCase& c = GetParam();
    Thing* viewer = add_viewer();
    Thing* other = add_fighter(4500, 4000, 3, c.other_group, c.other_carried, c.other_weapon);
    groups[1].enemy_groups = c.enemies;
    groups[1].armed_hostile_groups = c.armed;
    groups[1].carrier_hostile_groups = c.carriers;
    groups[1].truce_groups = c.truce;
    if (c.other_targets_viewer) other->PTARG = static_cast<uint32_t>(viewer->index);
    if (c.viewer_agent) make_agent(viewer, 0);
    viewer->mood = c.viewer_mood;
    EXPECT_EQ(group_relation(viewer, other), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RelationMatrix, ::testing::ValuesIn(kRelations),
                         [](const auto& info) { return case_name(info.param.name); });

TEST_F(RelationsTest, ACloneShieldHidesAnEnemyFromTheTurretsAndTheScan) {
    Thing* viewer = add_viewer();
    Thing* other = add_fighter(4600, 4000, 3, 2, 0, 0);
    groups[1].enemy_groups = 1u << 2;
    EXPECT_EQ(is_enemy_of(viewer, other), 1);
    other->flags2 |= THING_FLAG2_DISGUISED;
    EXPECT_EQ(is_enemy_of(viewer, other), 0);
    other->flags2 &= ~THING_FLAG2_DISGUISED;
    // Listed but shielded: the scan passes it over.
    build_thing_type_lists();
    other->flags2 |= THING_FLAG2_DISGUISED;
    EXPECT_EQ(scan_for_target(viewer), 0);
    other->flags2 &= ~THING_FLAG2_DISGUISED;
    EXPECT_EQ(scan_for_target(viewer), 1);
    EXPECT_EQ(viewer->TARG2, other->index);
}

// Line of sight from a viewer at (4000, 4000) to a target 600 map units east, with one wall
// across the line at x = 4300.
struct SightCase {
    const char* name;
    bool wall;
    int16_t wall_height;  // in 8ths of map units; the eye is at 18 map units
    uint8_t face_flags;   // 0: a wall of no face
    int16_t owner;
    bool seen;
};

const SightCase kSights[] = {
    {"open ground", false, 0, 0, 0, true},
    {"a wall", true, 0, 0, 1, false},
    {"a wall of a solid face", true, 0, 0x01, 1, false},
    {"a wall of a see-through face", true, 0, 0x04, 1, true},
    {"a wall of the floor below", true, -100, 0, 1, true},
    {"a wall just within the eye's window", true, 144 - 159, 0, 1, false},
    {"razor wire", true, 0, 0, -5, true},
};

class SightTable : public RelationsTest, public ::testing::WithParamInterface<SightCase> {};

TEST_P(SightTable, WallsBlockTheLineAsTheyStand) {
    const SightCase& c = GetParam();
    Thing* viewer = add_viewer();
    Thing* target = add_fighter(4600, 4000, 3, 2, 0, 0);
    if (c.wall) {
        int16_t face = 0;
        if (c.face_flags != 0) {
            add_object(4300, 4000);
            const uint16_t a = add_point(0, 0, -100), b = add_point(0, 0, 100),
                           d = add_point(0, 100, 100), e = add_point(0, 100, -100);
            face = static_cast<int16_t>(add_quad(a, b, d, e, c.face_flags));
        }
        add_wall(4300, 3900, 4300, 4100, c.wall_height, face, c.owner);
    }
    const int32_t d = check_line_of_sight(viewer, target, 1000 * 1000, 1);
    if (c.seen) {
        EXPECT_EQ(d, 600);
    } else {
        EXPECT_EQ(d, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SightTable, ::testing::ValuesIn(kSights),
                         [](const auto& info) { return case_name(info.param.name); });

// A wall across the middle of a line of sight, listed on one cell only: the line is blocked
// when the march looks at that cell, the cell of one of its points or a neighbour of it
// towards the target. The viewer stands in cell (15, 15); the cell is given from there.
struct WallCellCase {
    const char* name;
    int32_t dx, dz;          // the target from the viewer
    int32_t cell_x, cell_z;  // the cell listing the wall, from the viewer's
    bool blocked;
};

const WallCellCase kWallCells[] = {
    {"east on its own cell", 600, 0, 0, 0, true},
    {"east ahead", 600, 0, 1, 0, true},
    {"east at the end", 600, 0, 2, 0, true},
    {"east beside the line", 600, 0, 1, 1, false},
    {"east behind", 600, 0, -1, 0, false},
    {"north ahead", 0, -600, 0, -1, true},
    {"north beside the line", 0, -600, 1, -1, false},
    {"south east to the side", 600, 600, 1, 0, true},
    {"south east below", 600, 600, 0, 1, true},
    {"south east on the line", 600, 600, 2, 2, true},
    {"south east beside a later point", 600, 600, 2, 1, true},
    {"south east at the end", 600, 600, 3, 3, true},
    {"south east off the line", 600, 600, 2, 0, false},
    {"south east behind", 600, 600, -1, -1, false},
    {"north west to the side", -600, -600, -1, 0, true},
    {"north west beside a later point", -600, -600, -2, -1, true},
    {"north west at the end", -600, -600, -3, -3, true},
    {"north west off the line", -600, -600, -2, 0, false},
    {"north east first neighbour", 600, -600, 0, -1, true},
    {"north east as x crosses first", 600, -600, 2, 0, true},
    {"north east as both have crossed", 600, -600, 1, -2, true},
    {"north east near the end", 600, -600, 3, -1, true},
    {"north east at the end", 600, -600, 3, -3, true},
    {"north east off the line", 600, -600, 0, -2, false},
    {"north east behind", 600, -600, 0, 1, false},
    {"south west diagonal neighbour", -600, 600, -1, 1, true},
    {"south west off the line", -600, 600, -3, 0, false},
};

class WallCellTable : public RelationsTest, public ::testing::WithParamInterface<WallCellCase> {};

TEST_P(WallCellTable, TheMarchLooksAtTheWallsOfTheCellsBesideItsPoints) {
    const WallCellCase& c = GetParam();
    Thing* viewer = add_viewer();
    Thing* target = add_fighter(4000 + c.dx, 4000 + c.dz, 3, 2, 0, 0);
    // Across the line at its middle, a third of its length long.
    const int32_t mx = 4000 + c.dx / 2, mz = 4000 + c.dz / 2;
    const uint16_t wall =
        add_wall(mx - c.dz / 6, mz + c.dx / 6, mx + c.dz / 6, mz - c.dx / 6, 0, 0, 1);
    for (int32_t cz = 10; cz < 21; ++cz)
        for (int32_t cx = 10; cx < 21; ++cx) map_cell(cx, cz).col_vect_head = 0;
    add_link(15 + c.cell_x, 15 + c.cell_z, wall, 1);
    EXPECT_EQ(check_line_of_sight(viewer, target, 1000 * 1000, 1) == 0, c.blocked);
}

INSTANTIATE_TEST_SUITE_P(Cases, WallCellTable, ::testing::ValuesIn(kWallCells),
                         [](const auto& info) { return case_name(info.param.name); });

// Ground between a viewer at (4000, 4000), its eye 18 above the ground, and a target east of
// it, the line running along row 15: a level cell (16, 15) raised to a height under, at or over
// the eye, or the one corner at (17, 16) raised, which slopes the cells round it. The line of
// 300 ends in cell 16, which that corner alone slopes.
struct GroundCase {
    const char* name;
    int32_t reach;
    bool level;
    int16_t height;
    bool blocked;
};

const GroundCase kGrounds[] = {
    {"a level cell under the eye", 600, true, 10, false},
    {"a level cell at the eye", 600, true, 18, false},
    {"a level cell over the eye", 600, true, 19, true},
    {"a slope that stays under the eye", 600, false, 30, false},
    {"a slope that rises over the eye", 600, false, 40, true},
    {"a far corner that leaves the cell under the eye", 300, false, 150, false},
    {"a far corner that lifts the cell over the eye", 300, false, 160, true},
};

class GroundTable : public RelationsTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundTable, TheGroundBlocksTheLineWhereItRisesOverTheEye) {
    const GroundCase& c = GetParam();
    Thing* viewer = add_viewer();
    Thing* target = add_fighter(4000 + c.reach, 4000, 3, 2, 0, 0);
    if (c.level) {
        for (const auto& [cx, cz] : {std::pair{16, 15}, {17, 15}, {16, 16}, {17, 16}})
            map_cell(cx, cz).corner_height = c.height;
    } else {
        map_cell(17, 16).corner_height = c.height;
    }
    EXPECT_EQ(check_line_of_sight(viewer, target, 1000 * 1000, 1) == 0, c.blocked);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroundTable, ::testing::ValuesIn(kGrounds),
                         [](const auto& info) { return case_name(info.param.name); });

TEST_F(RelationsTest, TheFacingConeAndTheDistanceLimitHold) {
    Thing* viewer = add_viewer();
    Thing* ahead = add_fighter(4600, 4000, 3, 2, 0, 0);
    Thing* behind = add_fighter(3400, 4000, 3, 2, 0, 0);
    EXPECT_EQ(check_line_of_sight(viewer, ahead, 600 * 600, 0), 600);
    EXPECT_EQ(check_line_of_sight(viewer, ahead, 600 * 600 - 1, 0), 0);
    EXPECT_EQ(check_line_of_sight(viewer, behind, 1000 * 1000, 0), 0);
    // Ignoring the facing with flags exactly 1 turns the viewer to what it saw.
    EXPECT_EQ(check_line_of_sight(viewer, behind, 1000 * 1000, 3), 600);
    EXPECT_EQ(viewer->facing, 2);
    EXPECT_EQ(check_line_of_sight(viewer, behind, 1000 * 1000, 1), 600);
    EXPECT_EQ(viewer->facing, 6);
    // A frozen target is seen by nobody.
    ahead->flags2 |= THING_FLAG2_RELINK_DELAY;
    EXPECT_EQ(check_line_of_sight(viewer, ahead, 1000 * 1000, 1), 0);
}

// The edges of the facing cone: the difference between the facing and the direction of the
// target, in 2048ths of a turn, and whether a person sees it without turning.
struct ConeCase {
    const char* name;
    int32_t diff;
    bool seen;
};

const ConeCase kConeEdges[] = {
    {"straight ahead", 0, true},           {"last step on the near side", 200, true},
    {"first step past it", 201, false},    {"straight behind", 1024, false},
    {"last hidden step", 1846, false},     {"first step on the far side", 1847, true},
    {"the far side's middle", 1900, true},
};

class SightCone : public RelationsTest, public ::testing::WithParamInterface<ConeCase> {};

// A point about 700 map units from (x, z) in the direction the sight test measures as `angle`.
std::pair<int32_t, int32_t> point_in_direction(int32_t x, int32_t z, int32_t angle) {
    for (int32_t r = 700; r < 1400; ++r) {
        for (int32_t dx = -r; dx <= r; ++dx) {
            for (const int32_t dz : {r - std::abs(dx), std::abs(dx) - r}) {
                if (compute_angle(dx, -dz) == angle) return {x + dx, z + dz};
            }
        }
    }
    ADD_FAILURE() << "no point in direction " << angle;
    return {x, z};
}

TEST_P(SightCone, HidesWhatLiesOutsideTheFacing) {
    const ConeCase& c = GetParam();
    Thing* viewer = add_viewer();
    viewer->facing = 0;
    const auto [x, z] = point_in_direction(4000, 4000, (2048 - c.diff) & 2047);
    Thing* target = add_fighter(x, z, 3, 2, 0, 0);
    EXPECT_EQ(check_line_of_sight(viewer, target, 2000 * 2000, 0) != 0, c.seen);
}

INSTANTIATE_TEST_SUITE_P(Edges, SightCone, ::testing::ValuesIn(kConeEdges),
                         [](const auto& info) { return case_name(info.param.name); });

TEST_F(RelationsTest, AnythingInAVehicleLooksPastWallsButNotThroughStructure) {
    Thing* viewer = add_viewer();
    Thing* target = add_fighter(4600, 4000, 3, 2, 0, 0);
    add_wall(4300, 3900, 4300, 4100, 0, 0, 1);
    viewer->flags |= THING_FLAG_IN_VEHICLE;
    EXPECT_EQ(check_line_of_sight(viewer, target, 1000 * 1000, 1), 600);
}

TEST_F(RelationsTest, TheLineToABuildingEndsOnItsOwnWall) {
    Thing* viewer = add_viewer();
    Thing* building = add_fighter(4800, 4000, 3, 2, 0, 0);
    building->type = THING_TYPE_BUILDING;
    add_wall(4500, 3900, 4500, 4100, 0, 0, building->index);
    EXPECT_EQ(check_line_to_building(viewer, building, 1000 * 1000, 1), 800);
    add_wall(4200, 3900, 4200, 4100, 0, 0, 77);
    EXPECT_EQ(check_line_to_building(viewer, building, 1000 * 1000, 1), -1);
    viewer->facing = 6;
    EXPECT_EQ(check_line_to_building(viewer, building, 1000 * 1000, 0), 0);
}

TEST_F(RelationsTest, TheBestTargetIsTheNearestUnlessAFartherOneIsAfterThePerson) {
    // Candidates in list order (the order they were made): A, 30 away and after the agent,
    // then B, 10 away.
    Thing* agent = add_viewer();
    make_agent(agent, 0);
    Thing* a = add_fighter(4030, 4000, 3, 2, 0, 0);
    Thing* b = add_fighter(4010, 4000, 3, 2, 0, 0);
    a->PTARG = static_cast<uint32_t>(agent->index);
    build_thing_type_lists();
    EXPECT_EQ(find_best_target(agent), a->index);
    // The other way round: the near one that is not after the agent comes first, and the one
    // after it is not nearer, so the first stays.
    a->x = 4010 << 8;
    a->PTARG = 0;
    b->x = 4030 << 8;
    b->PTARG = static_cast<uint32_t>(agent->index);
    EXPECT_EQ(find_best_target(agent), a->index);
}

TEST_F(RelationsTest, TheScanTakesTheFirstVisibleEnemyInListOrder) {
    Thing* scout = add_viewer();
    groups[1].enemy_groups = (1u << 2) | (1u << 3);
    groups[1].truce_groups = 1u << 3;
    // The lists run in the order the people were made: list order, not distance, decides.
    Thing* far = add_fighter(4900, 4000, 3, 2, 0, 0);
    add_fighter(4200, 4000, 3, 3, 0, 0);
    add_fighter(4300, 4000, 3, 2, 0, 0);
    build_thing_type_lists();
    EXPECT_EQ(scan_for_target(scout), 1);
    EXPECT_EQ(scout->TARG2, far->index);
    // The truce is taken out of the group's masks for good.
    EXPECT_EQ(groups[1].enemy_groups, 1u << 2);
}

// The reach of a non-agent's scan: its weapon's range plus its brain level in cells (4 or more
// counts one).
struct ReachCase {
    uint16_t brain;
    int32_t farthest_seen;  // map units
};

class ScanReach : public RelationsTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ScanReach, GrowsWithTheBrain) {
    const ReachCase& c = GetParam();
    Thing* scout = add_viewer();
    scout->mods = static_cast<uint16_t>(c.brain << 9);
    groups[1].enemy_groups = 1u << 2;
    Thing* at = add_fighter(4000 + c.farthest_seen, 4000, 3, 2, 0, 0);
    build_thing_type_lists();
    EXPECT_EQ(scan_for_target(scout), 1);
    EXPECT_EQ(scout->TARG2, at->index);
    scout->TARG2 = 0;
    scout->PTARG = 0;
    at->x += 2 << 8;
    EXPECT_EQ(scan_for_target(scout), 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, ScanReach,
                         ::testing::Values(ReachCase{0, 5 * 256}, ReachCase{3, 8 * 256},
                                           ReachCase{5, 6 * 256}));

TEST_F(RelationsTest, TheRotatingPassHandlesFifteenATurnAndStartsAgainAtTheHead) {
    for (int i = 0; i < 20; ++i) add_fighter(2000 + 100 * i, 2000, 3, 4, 0, 0);
    build_thing_type_lists();
    game_turn = 1;
    update_auto_targeting(0);
    EXPECT_EQ(targeting_rotation, 15);
    update_auto_targeting(0);
    EXPECT_EQ(targeting_rotation, 0);
    update_auto_targeting(0);
    EXPECT_EQ(targeting_rotation, 15);
    update_auto_targeting(1);
    EXPECT_EQ(targeting_rotation, 0);
}

TEST_F(RelationsTest, AnIdlePersonInTheRotationTakesAnEnemyInSight) {
    Thing* guard = add_viewer();
    groups[1].enemy_groups = 1u << 2;
    Thing* enemy = add_fighter(4500, 4000, 3, 2, 0, 0);
    guard->flags |= THING_FLAG_TRIGGER;
    build_thing_type_lists();
    update_auto_targeting(0);
    EXPECT_EQ(guard->TARG2, enemy->index);
    EXPECT_FALSE(guard->flags & THING_FLAG_TRIGGER);
}

// The agent a controller drives takes the nearest enemy in sight as its target, unless the
// mouse steers it: that one is aimed by its player's clicks alone.
TEST_F(RelationsTest, ADrivenAgentTakesATargetUnlessTheMouseSteersIt) {
    const struct {
        const char* device;
        uint16_t mode;
        bool targets;
    } cases[] = {{"the keys", kControlModeKeys, true},
                 {"a pad", 2, true},
                 {"the mouse", kControlModeMouse, false},
                 {"the mouse, with the input's own bits", kControlModeMouse | 0x4000, false}};
    Thing* agent = add_viewer();
    make_agent(agent, 0);
    agent->flags |= THING_FLAG_SQUAD_MEMBER;
    players[0].controlled_agents[0] = agent->index;
    players[0].controller_agents = 0;
    Thing* enemy = add_fighter(4500, 4000, 3, 2, 0, 0);
    groups[1].enemy_groups = 1u << 2;
    build_thing_type_lists();
    for (const auto& c : cases) {
        agent->PTARG = 0;
        set_channel_control_word(players[0], 0, c.mode);
        update_auto_targeting(0);
        EXPECT_EQ(agent->PTARG == static_cast<uint32_t>(enemy->index), c.targets) << c.device;
    }
    set_channel_control_word(players[0], 0, 0);
}

class HelpTest : public RelationsTest {
  protected:
    // A victim of group 1 whose allies are group 5, and `count` idle members of group 5 at
    // `spacing` map units apart, starting 1000 east of it.
    Thing* victim_with_allies(int count, int32_t first, int32_t spacing) {
        Thing* v = add_viewer();
        groups[1].aid_groups[0] = 5;
        for (int i = 0; i < count; ++i)
            add_fighter(4000 + first + spacing * i, 4000, 3, 5, weapon_bit(kUzi), 0);
        attacker = add_fighter(3000, 4000, 3, 2, 0, kUzi);
        build_thing_type_lists();
        return v;
    }
    int count_sent() const {
        int sent = 0;
        for (int32_t i = 1; i < kThingRecords; ++i) {
            const Thing* t = thing_at(i);
            if (t->type == THING_TYPE_PERSON && t->state == ST_INIT_SAVE_VICTIM) ++sent;
        }
        return sent;
    }
    Thing* attacker = nullptr;
};

TEST_F(HelpTest, ElevenAlliesComeAtMost) {
    Thing* v = victim_with_allies(20, 100, 100);
    EXPECT_EQ(call_for_help(v, attacker), 1);
    EXPECT_EQ(count_sent(), 11);
    EXPECT_TRUE(v->flags & THING_FLAG_HELPED);
    const Thing* first = thing_at(v->index + 1);  // the nearest
    EXPECT_EQ(first->state, ST_INIT_SAVE_VICTIM);
    EXPECT_EQ(first->PTARG, static_cast<uint32_t>(attacker->index));
    EXPECT_EQ(first->gotoTI, attacker->index);
    EXPECT_EQ(first->leader, v->index);
    EXPECT_TRUE(first->flags & THING_FLAG_HELPING);
}

TEST_F(HelpTest, AFarAllyIsStillSentAndThenTheCallingStops) {
    Thing* v = victim_with_allies(3, 5000, 100);
    EXPECT_EQ(call_for_help(v, attacker), 1);
    EXPECT_EQ(count_sent(), 1);
}

TEST_F(HelpTest, BusyAlliesStayAndTheListOfAlliesEnds) {
    Thing* v = victim_with_allies(3, 100, 100);
    thing_at(v->index + 1)->TARG2 = 99;
    thing_at(v->index + 2)->flags |= THING_FLAG_PERSUADED;
    EXPECT_EQ(call_for_help(v, attacker), 0);
    EXPECT_EQ(count_sent(), 1);
    EXPECT_EQ(thing_at(v->index + 3)->state, ST_INIT_SAVE_VICTIM);
}

TEST_F(RelationsTest, AnUnarmedPersonFleesFromAnArmedAgentInSight) {
    Thing* civilian = add_fighter(4000, 4000, 4, 6, 0, 0);
    Thing* agent = add_fighter(4800, 4000, 3, 1, weapon_bit(kUzi), kUzi);
    make_agent(agent, 0);
    player_groups[0] = 1;
    EXPECT_EQ(panic_from_armed_agents(civilian), 1);
    EXPECT_TRUE(civilian->flags & THING_FLAG_STUNNED);
    EXPECT_EQ(civilian->mood, -64);
    EXPECT_EQ(civilian->facing, 6);  // away from the agent, to the west

    Thing* calm = add_fighter(4000, 5000, 4, 7, 0, 0);
    groups[7].truce_groups = 1u << 1;
    EXPECT_EQ(panic_from_armed_agents(calm), 0);
    agent->current_weapon = 0;
    Thing* other = add_fighter(4000, 4200, 4, 6, 0, 0);
    EXPECT_EQ(panic_from_armed_agents(other), 0);
}

}  // namespace
