// Persuasion, followers, guards and supporters.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <string>

#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_states.h"
#include "sim/group_counts.h"
#include "sim/person_followers.h"
#include "sim/persuasion.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "tests/fixtures/world_things.h"
#include "tests/sim/case_names.h"
#include "tests/sim/combat_world_fixture.h"

namespace {

// Weapon numbers as current_weapon holds them; weapon_bit() turns one into its bit in the mask of
// carried weapons.
constexpr uint8_t kUzi = 1;
constexpr uint8_t kPersuadertron = 7;
constexpr uint8_t kTaser = 9;

class PersuasionTest : public CombatWorldTest {
  protected:
    void SetUp() override {
        CombatWorldTest::SetUp();
        // A count of 1 is the empty list: the first follower goes into persuaded_people[1] and
        // raises the count to 2.
        persuaded_count = 1;
        player_group = 1;
    }
    // Player 0's agent of group 1 at (4000, 4000) holding the Persuadertron.
    Thing* add_persuader(int16_t points, int16_t energy) {
        Thing* p = add_fighter(4000, 4000, 1, 1, weapon_bit(kPersuadertron), kPersuadertron);
        make_agent(p, 0);
        p->persuasion = points;
        p->weapon_energy = energy;
        return p;
    }
};

// One row describes the person to be taken (kind, brain, group, weapon and place) and what the
// persuader has to spend. Points are a threshold that the target's kind sets, while energy has to
// cover the cost.
struct PersuasionCase {
    const char* name;
    uint8_t kind;
    uint16_t brain;
    uint8_t group;
    uint8_t weapon;
    int16_t points, energy;
    // In the rows 0 is the first persuadertron, 1 the second and 2 the soul gun.
    int32_t mode;
    int32_t distance, height;
    // When false, the search has to answer with index 0.
    bool found;
    int32_t cost;  // written for the last person looked at
};

// Most rows come in pairs that differ in one column, so each pins a single rule. Energy equal to
// the cost is enough (600 against 600) and one less isn't. Reach works the other way: at brain
// level 0 it is 576, and 575 is within it while 576 is already outside.
const PersuasionCase kPersuasions[] = {
    {"a civilian needs no points", 4, 0, 2, 0, 0, 1000, 0, 300, 0, true, 30},
    {"a guard needs ten points", 3, 0, 2, 0, 0, 1000, 0, 300, 0, false, 330},
    {"ten points take a guard", 3, 0, 2, 0, 10, 1000, 0, 300, 0, true, 330},
    {"the cost stops at 600", 1, 0, 2, 0, 20, 600, 1, 300, 0, true, 600},
    {"short of energy", 1, 0, 2, 0, 20, 599, 1, 300, 0, false, 600},
    {"kind 2 resists the first persuadertron", 2, 0, 2, 0, 20, 1000, 0, 300, 0, false, 600},
    {"kind 2 yields to the second", 2, 0, 2, 0, 20, 1000, 1, 300, 0, true, 600},
    {"kind 7 resists the persuadertrons", 7, 0, 2, 0, 600, 1000, 1, 300, 0, false, 600},
    {"kind 7 yields to the soul gun", 7, 0, 2, 0, 0, 1000, 2, 300, 0, true, 600},
    {"brain level 4 counts as kind 1", 4, 4, 2, 0, 0, 1000, 0, 300, 0, false, 600},
    {"brain level 5 is never persuaded", 4, 5, 2, 0, 600, 1000, 1, 300, 0, false, 600},
    {"the persuader's own group", 4, 0, 1, 0, 0, 1000, 0, 300, 0, false, 30},
    {"the soul gun takes its own group", 4, 0, 1, 0, 0, 1000, 2, 300, 0, true, 30},
    {"a taser in hand", 4, 0, 2, kTaser, 0, 1000, 0, 300, 0, false, 30},
    {"at the edge of reach", 4, 0, 2, 0, 0, 1000, 0, 575, 0, true, 30},
    {"past the edge of reach", 4, 0, 2, 0, 0, 1000, 0, 576, 0, false, 30},
    {"too far above", 4, 0, 2, 0, 0, 1000, 0, 300, 155, false, 30},
};

class PersuasionTable : public PersuasionTest,
                        public ::testing::WithParamInterface<PersuasionCase> {};

TEST_P(PersuasionTable, FindsWhomThePersuaderCanTake) {
    const PersuasionCase& c = GetParam();
    Thing* agent = add_persuader(c.points, c.energy);
    // The target is moved along x alone, so the distance estimate equals the distance column and
    // the edge at 576 is exact.
    Thing* t = add_fighter(4000 + c.distance, 4000, c.kind, c.group,
                           c.weapon ? weapon_bit(c.weapon) : 0, c.weapon);
    t->mods = static_cast<uint16_t>(c.brain << 9);
    // y carries 8 fraction bits, unlike the whole units given to add_fighter: a height of 155 is
    // stored as 39680.
    t->y = c.height << 8;
    // No row expects -1, so a match shows that the search wrote the cost, even in the rows where
    // it finds nobody.
    int32_t cost = -1;
    EXPECT_EQ(find_persuasion_target(agent, c.mode, &cost), c.found ? t->index : 0);
    EXPECT_EQ(cost, c.cost);
}

// GoogleTest allows only letters, digits and underscores in a case's name, so the sentences in the
// table go through case_name() first.
INSTANTIATE_TEST_SUITE_P(Cases, PersuasionTable, ::testing::ValuesIn(kPersuasions),
                         [](const auto& info) { return case_name(info.param.name); });

TEST_F(PersuasionTest, ABrighterPersuaderReachesFarther) {
    // 800 along each axis is 1200 away by the estimate: past the 576 of brain level 0, within
    // the 3 x 128 x 4 + 192 = 1728 of level 3.
    Thing* agent = add_persuader(0, 1000);
    Thing* t = add_fighter(4800, 4800, 4, 2, 0, 0);
    int32_t cost = 0;
    EXPECT_EQ(find_persuasion_target(agent, 0, &cost), 0);
    // Only the brain level changes between the two searches; the places and the energy stay as
    // they were.
    agent->mods = 3 << 9;
    EXPECT_EQ(find_persuasion_target(agent, 0, &cost), t->index);
}

TEST_F(PersuasionTest, AScriptPersuaderPaysNothingAndTakesOnlyWhomItIsAfter) {
    Thing* p = add_fighter(4000, 4000, 3, 1, weapon_bit(kPersuadertron), kPersuadertron);
    // This one stands nearer than the wanted person, 100 away against 300, and could be taken just
    // as well, so a search that settled for the nearest would stop here.
    Thing* other = add_fighter(4100, 4000, 4, 2, 0, 0);
    Thing* wanted = add_fighter(4300, 4000, 4, 2, 0, 0);
    // The state together with gotoTI tells the search whom the script is after; anyone else is
    // passed over.
    p->state = ST_PERSUADE_PERSON;
    p->gotoTI = wanted->index;
    int32_t cost = -1;
    EXPECT_EQ(find_persuasion_target(p, 0, &cost), wanted->index);
    EXPECT_EQ(cost, 0);
    (void)other;
}

TEST_F(PersuasionTest, AWeaponTakesAFollowerOntoTheList) {
    Thing* agent = add_persuader(0, 1000);
    Thing* t = add_fighter(4300, 4000, 4, 2, 0, 0);
    // The target is put in both aiming fields so that the test can see each of them cleared once
    // the target has become a follower.
    agent->TARG2 = t->index;
    agent->PTARG = static_cast<uint32_t>(t->index);
    persuade_target(t, agent, 30);
    EXPECT_EQ(persuaded_count, 2);
    // The new follower goes in at the old count, 1, before the count moves on to 2.
    EXPECT_EQ(persuaded_people[1], t->index);
    EXPECT_EQ(t->state, ST_PERSUADED);
    EXPECT_EQ(t->leader, agent->index);
    EXPECT_EQ(t->effective_group, 1);
    // home_group keeps the group the person came from while effective_group follows the persuader.
    // The persuaded count is kept under the home group, so a release knows which count to lower.
    EXPECT_EQ(t->home_group, 2);
    EXPECT_EQ(group_counts[2].persuaded, 1);
    // A kind 4 person is worth one point. The script test below takes one of kind 6, which is
    // worth three.
    EXPECT_EQ(agent->persuasion, 1);
    EXPECT_EQ(agent->weapon_energy, 970);
    EXPECT_EQ(agent->TARG2, 0);  // the agent no longer aims at its own follower
    EXPECT_EQ(agent->PTARG, 0u);
    // back() on an empty container is undefined, so the test stops here if no sound was played.
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), 20);
}

// Both refusals have to come before anything is paid: the list stays empty and the energy stays at
// 1000.
TEST_F(PersuasionTest, AgentsAndTheDeadCannotBeTaken) {
    Thing* agent = add_persuader(0, 1000);
    Thing* other = add_fighter(4300, 4000, 4, 2, 0, 0);
    make_agent(other, 1);
    persuade_target(other, agent, 30);
    Thing* dead = add_fighter(4300, 4300, 4, 2, 0, 0);
    dead->state = ST_DEAD;
    persuade_target(dead, agent, 30);
    EXPECT_EQ(persuaded_count, 1);
    EXPECT_EQ(agent->weapon_energy, 1000);
}

TEST_F(PersuasionTest, AFullListRefusesTheFollower) {
    Thing* agent = add_persuader(0, 1000);
    Thing* t = add_fighter(4300, 4000, 4, 2, 0, 0);
    // Only the count is set, which is enough to make the list full. The refusal must come before
    // the group changes, or the person would follow without an entry in the list.
    persuaded_count = kPersuadedPeople;
    persuade_target(t, agent, 30);
    EXPECT_EQ(persuaded_count, kPersuadedPeople);
    EXPECT_EQ(t->effective_group, 2);
    EXPECT_EQ(agent->weapon_energy, 1000);
}

TEST_F(PersuasionTest, AScriptPersuaderTakesItsTargetOffTheList) {
    Thing* p = add_fighter(4000, 4000, 3, 1, 0, 0);
    Thing* t = add_fighter(4300, 4000, 6, 2, 0, 0);
    p->PTARG = static_cast<uint32_t>(t->index);
    // Without a weapon's list the persuasion is complete at once: the flag is set and the state is
    // ST_NONE, with no ST_PERSUADED animation to run. The home group's count still rises, but
    // persuaded_count stays at 1.
    persuade_person(p, 0);
    EXPECT_TRUE(t->flags & THING_FLAG_PERSUADED);
    EXPECT_EQ(t->state, ST_NONE);
    EXPECT_EQ(t->effective_group, 1);
    EXPECT_EQ(p->persuasion, 3);
    EXPECT_EQ(persuaded_count, 1);
    EXPECT_EQ(group_counts[2].persuaded, 1);
}

// Runs the persuasion animation to its end.
void finish_persuasion(Thing* t) {
    // Ten turns are only a guard against an animation that never ends. Callers check the state or
    // flag afterwards, so running out of turns shows up there.
    for (int turn = 0; turn < 10 && t->state == ST_PERSUADED; ++turn) persuaded_turn(t);
}

TEST_F(PersuasionTest, TheFollowersGoFreeWhenTheirPersuaderDies) {
    Thing* agent = add_persuader(0, 1000);
    Thing* crowd[3];
    for (int i = 0; i < 3; ++i) {
        // Each follower comes from its own group, 2, 3 and 4, so every group's count can be
        // checked by itself after the release.
        crowd[i] = add_fighter(4200 + 100 * i, 4000, 4, 2 + i, 0, 0);
        persuade_target(crowd[i], agent, 30);
        finish_persuasion(crowd[i]);
        ASSERT_EQ(crowd[i]->state, ST_WAIT);
        ASSERT_TRUE(crowd[i]->flags & THING_FLAG_PERSUADED);
        EXPECT_FALSE(crowd[i]->flags & THING_FLAG_BURNING);
    }
    EXPECT_EQ(persuaded_count, 4);
    EXPECT_EQ(agent->persuasion, 3);
    // Killing the leader frees nobody by itself. Each follower finds out in its own
    // follow_leader_turn(), which is why the test can choose the order of the releases.
    agent->state = ST_DEAD;
    // The middle one first: the list keeps the others in order.
    follow_leader_turn(crowd[1]);
    EXPECT_EQ(persuaded_count, 3);
    EXPECT_EQ(persuaded_people[1], crowd[0]->index);
    // crowd[2] stood at index 3 and has moved down to 2, closing the gap that crowd[1] left.
    EXPECT_EQ(persuaded_people[2], crowd[2]->index);
    follow_leader_turn(crowd[0]);
    follow_leader_turn(crowd[2]);
    EXPECT_EQ(persuaded_count, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(crowd[i]->flags & THING_FLAG_PERSUADED);
        EXPECT_EQ(crowd[i]->effective_group, 2 + i);
        EXPECT_EQ(crowd[i]->state, ST_NONE);
        EXPECT_EQ(group_counts[2 + i].persuaded, 0);
    }
    // Each release takes back the point that the persuasion gave, so the agent's 3 return to 0.
    EXPECT_EQ(agent->persuasion, 0);
    EXPECT_EQ(played.back(), 19);
}

// Every station of a network game counts every player's persuasions and releases, whoever its
// own player is, and the agents' targets stay as they were.
TEST_F(PersuasionTest, ANetworkGameCountsEachPlayersPersuasionsOnEveryStation) {
    // A static can be used by the lambda without a capture. It keeps its contents when the test is
    // repeated in one process, hence the clear().
    static std::vector<std::pair<int32_t, int32_t>> counted;
    counted.clear();
    sim_hooks.count_player_persuasion = [](int32_t player, int32_t delta) {
        counted.emplace_back(player, delta);
    };
    network_game = 1;
    local_player = 0;
    Thing* agent = add_persuader(0, 1000);
    // An agent's comcur holds player times kAgentSlots plus slot, so dividing by kAgentSlots gives
    // player 3, who isn't the local player 0.
    agent->comcur = 3 * kAgentSlots + 2;  // an agent of player 3
    agent->effective_group = 5;
    Thing* t = add_fighter(4300, 4000, 4, 2, 0, 0);
    agent->PTARG = static_cast<uint32_t>(t->index);
    persuade_target(t, agent, 30);
    finish_persuasion(t);
    agent->state = ST_DEAD;
    follow_leader_turn(t);
    network_game = 0;
    // One persuasion and one release, both credited to player 3 and in that order; a count for the
    // local player would show up here as an extra pair.
    EXPECT_EQ(counted, (std::vector<std::pair<int32_t, int32_t>>{{3, 1}, {3, -1}}));
    EXPECT_EQ(agent->PTARG, static_cast<uint32_t>(t->index));
}

TEST_F(PersuasionTest, AReleaseOfSomeoneNeverCountedLeavesTheCountsAlone) {
    Thing* t = add_fighter(4300, 4000, 4, 2, 0, 0);
    // The flag is set by hand, without persuade_target(), so neither the list nor the group's
    // count knows this follower. The release must not lower a count that is already 0.
    t->flags |= THING_FLAG_PERSUADED;
    release_follower(t);
    EXPECT_EQ(persuaded_count, 1);
    EXPECT_EQ(group_counts[2].persuaded, 0);
}

TEST_F(PersuasionTest, AFollowerKeepsItsDistanceByItsLeadersMood) {
    Thing* leader = add_fighter(4000, 4000, 3, 1, 0, 0);
    leader->mood = -40;
    Thing* f = add_fighter(4500, 4000, 4, 1, 0, 0);
    // The flag and the leader's index are all that the follower's turn needs, so the persuasion
    // itself is skipped here.
    f->flags |= THING_FLAG_PERSUADED;
    f->leader = leader->index;
    follow_leader_turn(f);
    // The distance to keep comes from the leader's mood, and -40 gives 7; the follower takes over
    // that same mood in this turn.
    EXPECT_EQ(f->near_distance, 7);
    EXPECT_EQ(f->gotoTI, leader->index);
    EXPECT_EQ(f->mood, -40);
}

// A follower takes its leader's mood, and answers the leader's new route, before it looks
// whether the leader still lives: the turn that releases it from a dead leader does both first.
TEST_F(PersuasionTest, AFollowerTakesItsDeadLeadersMoodAndRouteWordBeforeItIsReleased) {
    Thing* leader = add_persuader(0, 1000);
    leader->mood = -40;
    Thing* f = add_fighter(4500, 4000, 4, 2, 0, 0);
    persuade_target(f, leader, 30);
    finish_persuasion(f);
    // The mood and the timer are set to values that differ from the expected -40 and -1, so both
    // results must come from the one turn below.
    f->mood = 0;
    f->state_timer = 7;
    leader->flags2 |= THING_FLAG2_ROUTED_TO_THING;
    leader->state = ST_DEAD;
    follow_leader_turn(f);
    EXPECT_FALSE(f->flags & THING_FLAG_PERSUADED);
    EXPECT_EQ(f->mood, -40);
    EXPECT_EQ(f->state_timer, -1);
    // The flag on the leader is a message that the follower takes in: it resets its own timer to
    // -1 and clears the flag.
    EXPECT_FALSE(leader->flags2 & THING_FLAG2_ROUTED_TO_THING);
}

TEST_F(PersuasionTest, AFollowerDrawsAndPutsAwayItsWeaponAsTheLeaderDoes) {
    Thing* leader = add_fighter(4000, 4000, 3, 1, weapon_bit(kUzi), kUzi);
    // The follower carries the uzi but has nothing in hand, so the match only has to draw it.
    Thing* f = add_fighter(4100, 4000, 4, 1, weapon_bit(kUzi), 0);
    match_leader_weapon(f, leader);
    EXPECT_EQ(f->current_weapon, kUzi);
    EXPECT_EQ(f->drop_weapon, kUzi);
    leader->current_weapon = 0;
    // With the leader's hand empty the follower puts its weapon away, and anim_kind has to return
    // to 0 with it.
    match_leader_weapon(f, leader);
    EXPECT_EQ(f->current_weapon, 0);
    EXPECT_EQ(f->anim_kind, 0);
}

struct ShareCase {
    uint8_t leader_weapon, own_weapon;
    bool shares;
};

// can_share_target() works on two weapon numbers alone, so these cases need no world and use the
// plain parameter class.
class ShareTable : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ShareTable, SaysWhoMayTakeOnTheLeadersTarget) {
    EXPECT_EQ(can_share_target(GetParam().leader_weapon, GetParam().own_weapon), GetParam().shares);
}

// For most leader weapons the guard's own weapon makes no difference, and the answer is a plain
// yes or no. Weapon 26 is the exception: the target is shared only with a guard that holds 26 too.
INSTANTIATE_TEST_SUITE_P(Weapons, ShareTable,
                         ::testing::Values(ShareCase{1, 1, true}, ShareCase{22, 1, true},
                                           ShareCase{25, 3, true}, ShareCase{12, 1, false},
                                           ShareCase{13, 1, false}, ShareCase{16, 1, false},
                                           ShareCase{18, 1, false}, ShareCase{27, 1, false},
                                           ShareCase{28, 1, false}, ShareCase{29, 1, false},
                                           ShareCase{26, 26, true}, ShareCase{26, 1, false}));

// Every test starts with two agents of player 0, the leader in slot 0 and the guard in slot 1,
// standing 100 apart with uzis. A test changes the leader and runs one turn of the guard.
class GuardTest : public PersuasionTest {
  protected:
    void SetUp() override {
        PersuasionTest::SetUp();
        leader = add_fighter(4000, 4000, 3, 1, weapon_bit(kUzi), kUzi);
        make_agent(leader, 0);
        guard = add_fighter(4100, 4000, 3, 1, weapon_bit(kUzi), kUzi);
        make_agent(guard, 1);
        guard->comcur = 1;
        guard->state = ST_PROTECT_PERSON;
        // The guard's state works through gotoTI and leader, so both have to name the same person.
        guard->gotoTI = guard->leader = leader->index;
    }
    Thing* leader = nullptr;
    Thing* guard = nullptr;
};

TEST_F(GuardTest, TheGuardsShieldFollowsItsLeaders) {
    leader->flags |= THING_FLAG_SHIELD_RECHARGE;
    // The leader shows only the recharge flag, yet the guard ends up with its shield on as well as
    // recharging.
    protect_person_turn(guard);
    EXPECT_TRUE(guard->flags & THING_FLAG_SHIELD_ON);
    EXPECT_TRUE(guard->flags & THING_FLAG_SHIELD_RECHARGE);
}

TEST_F(GuardTest, AGuardFiresAtItsLeadersFirePointNoFartherThanItsReach) {
    // The point lies 3000 east and 300 up; the uzi reaches 1280 and the estimate of 3000 is
    // 2884, so each offset is scaled by 1280 / 2884.
    leader->flags |= THING_FLAG_SAP | THING_FLAG_TRIGGER;
    // The offsets count from the guard at x 4100, not from its leader at 4000, because the reach
    // that limits them is the guard's.
    players[0].fire_point[0] = 4100 + 3000;
    players[0].fire_point[1] = 300;
    players[0].fire_point[2] = 4000;
    protect_person_turn(guard);
    // 3000 * 1280 / 2884 is 1331 and 300 * 1280 / 2884 is 133, both rounded down. The z offset is
    // 0, so z stays at 4000. Index 1 is the guard's slot.
    EXPECT_EQ(players[0].agent_aim_x[1], 4100 + 1331);
    EXPECT_EQ(players[0].agent_aim_y[1], 133);
    EXPECT_EQ(players[0].agent_aim_z[1], 4000);
    EXPECT_TRUE(guard->flags & THING_FLAG_TRIGGER);
    EXPECT_TRUE(guard->flags & THING_FLAG_SAP);
}

TEST_F(GuardTest, AGuardWhoseLeaderHoldsAMineTakesNoTarget) {
    Thing* enemy = add_fighter(4600, 4000, 3, 2, 0, 0);
    // can_share_target() refuses weapon 13, so the guard stays without a target though its leader
    // has one and is firing.
    leader->current_weapon = 13;
    leader->PTARG = static_cast<uint32_t>(enemy->index);
    leader->flags |= THING_FLAG_TRIGGER;
    protect_person_turn(guard);
    EXPECT_EQ(guard->PTARG, 0u);
    // Nothing but the leader's weapon changes before the second turn, so the weapon alone accounts
    // for the different outcome.
    leader->current_weapon = kUzi;
    protect_person_turn(guard);
    EXPECT_EQ(guard->PTARG, static_cast<uint32_t>(enemy->index));
}

// A guard takes on its firing leader's target on foot and from a vehicle alike: riding with its
// leader, or still aboard after asking to get out, it goes on to the fight, and its shot makes
// the vehicle fire.
TEST_F(GuardTest, AGuardSharesItsLeadersFightFromAVehicle) {
    const struct {
        const char* name;
        bool guard_aboard, leader_aboard;
    } cases[] = {
        {"both on foot", false, false},
        {"riding together", true, true},
        {"the guard aboard a flyer in the air, its leader on foot", true, false},
    };
    int32_t z = 4000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // People from earlier cases stay in the world, so each case moves 1000 farther along z to
        // keep clear of them.
        z += 1000;
        Thing* l = add_fighter(4000, z, 3, 1, weapon_bit(kUzi), kUzi);
        make_agent(l, 0);
        Thing* g = add_fighter(4100, z, 3, 1, weapon_bit(kUzi), kUzi);
        make_agent(g, 1);
        g->state = ST_PROTECT_PERSON;
        g->gotoTI = g->leader = l->index;
        Thing& flyer = fixtures::place_new_thing(THING_TYPE_VEHICLE, VEHICLE_FLYER, 4100, z);
        // A flyer on its route is in the air, which is what keeps the guard of the third case
        // aboard while its leader is on foot.
        flyer.state = ST_V_FLY_ROUTE;
        flyer.health = 1000;
        // Whoever is on foot in this case is a null entry and is skipped.
        for (Thing* p : {c.guard_aboard ? g : nullptr, c.leader_aboard ? l : nullptr}) {
            if (p == nullptr) continue;
            p->flags |= THING_FLAG_IN_VEHICLE;
            p->vehicle = flyer.index;
            // A rider stands where its vehicle is, and the coordinates are copied in the same
            // fixed-point units.
            p->x = flyer.x;
            p->z = flyer.z;
        }
        Thing* enemy = add_fighter(4600, z, 3, 2, 0, 0);
        l->PTARG = static_cast<uint32_t>(enemy->index);
        l->flags |= THING_FLAG_TRIGGER;
        protect_person_turn(g);
        EXPECT_EQ(g->PTARG, static_cast<uint32_t>(enemy->index));
        EXPECT_TRUE(g->flags & THING_FLAG_TRIGGER);
        // The flyer is there in every case, but it fires only for a guard aboard. On foot the
        // guard's shot must leave its flag clear.
        EXPECT_EQ((flyer.flags & THING_FLAG_AT_VEHICLE) != 0, c.guard_aboard);
        EXPECT_EQ(g->state, ST_PROTECT_PERSON);
    }
}

TEST_F(GuardTest, ReformingLeavesTheGuardsOtherFlagsAlone) {
    guard->flags3 |= THING_FLAG3_REPROTECT;
    leader->flags3 |= THING_FLAG3_REPROTECT;
    // OFF_MAPWHO shares flags2 with the bits that re-forming changes; writing the whole word
    // instead of single bits would lose it.
    guard->flags2 |= THING_FLAG2_OFF_MAPWHO | THING_FLAG2_RUNNING;
    protect_person_turn(guard);
    EXPECT_TRUE(guard->flags2 & THING_FLAG2_OFF_MAPWHO);
}

TEST_F(GuardTest, ASupporterCarriesOnWithADeadLeadersScript) {
    Thing* chief = add_fighter(4000, 4400, 3, 1, 0, 0);
    chief->comcur = 7;
    chief->state = ST_DEAD;
    Thing* s = add_fighter(4100, 4400, 3, 1, 0, 0);
    s->state = ST_SUPPORT_PERSON;
    s->gotoTI = chief->index;
    support_person_turn(s);
    EXPECT_EQ(s->state, ST_NONE);
    // The supporter takes over comcur, the place in the dead leader's script, and with ST_NONE it
    // is free to go on from there.
    EXPECT_EQ(s->comcur, 7);
    // An agent's comcur names its slot, not a command: nothing to carry on with.
    s->state = ST_SUPPORT_PERSON;
    // The 3 has to survive: this leader is an agent in slot 0, and copying its comcur would send
    // the supporter to command 0.
    s->comcur = 3;
    s->gotoTI = leader->index;
    leader->state = ST_DEAD;
    support_person_turn(s);
    EXPECT_EQ(s->comcur, 3);
}

}  // namespace
