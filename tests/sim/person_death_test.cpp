// A death: the weapons that fall round the body, the self-exploding kind, the attackers' count
// and the selection that passes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "shell/players.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/group_counts.h"
#include "sim/person_death.h"
#include "sim/sim_hooks.h"
#include "tests/sim/combat_world_fixture.h"

namespace {

class PersonDeathTest : public CombatWorldTest {
  protected:
    // The items lying on the ground, by weapon, in pool order.
    static std::vector<const SimpleThing*> items() {
        std::vector<const SimpleThing*> found;
        // Simple things have negative indexes, so the walk starts at -1 and goes down.
        for (int32_t i = -1; i > -kSimpleThingRecords; --i) {
            const SimpleThing* s = simple_thing_at(i);
            if (s->type == THING_TYPE_ITEM) found.push_back(s);
        }
        return found;
    }
};

TEST_F(PersonDeathTest, CarriedWeaponsFallWithinHalfACellButNotTheShield) {
    const struct {
        uint8_t kind;
        // Weapon 23 is the shield, which must not appear among the dropped ones.
        uint32_t carried;
        std::vector<uint16_t> dropped;
    } cases[] = {
        {3, weapon_bit(1) | weapon_bit(2) | weapon_bit(23), {1, 2}},
        // Kinds 2 and 12 keep their uzi.
        {2, weapon_bit(1) | weapon_bit(5), {5}},
        {12, weapon_bit(1), {}},
    };
    // Each body lies 2000 units from the last, far more than the half cell within which its
    // weapons may fall.
    int32_t x = 3000;
    for (const auto& c : cases) {
        // items() returns a finished list, so freeing records while going through it does not
        // disturb the loop.
        for (const SimpleThing* s : items()) free_simple_thing(s->index);
        Thing* p = add_fighter(x, 3000, c.kind, 2, c.carried, 1);
        x += 2000;
        kill_person(p, 12);
        std::vector<uint16_t> kinds;
        for (const SimpleThing* s : items()) {
            kinds.push_back(s->value);
            // Positions carry 8 bits of fraction, which the shift removes. A cell is 256 units
            // wide, so 128 is half of one.
            EXPECT_LE(std::abs((s->x >> 8) - (p->x >> 8)), 128);
            EXPECT_LE(std::abs((s->z >> 8) - (p->z >> 8)), 128);
        }
        // Sorted because only the set of dropped weapons matters, not the order in which they took
        // records from the pool.
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, c.dropped) << int{c.kind};
    }
}

TEST_F(PersonDeathTest, NoFreeSpotStopsTheDropping) {
    // Every cell round the body is closed to things on the ground.
    for (int32_t cx = 8; cx < 16; ++cx)
        for (int32_t cz = 8; cz < 16; ++cz) map_cell(cx, cz).cell_flags = 1;
    // The body lies at the corner of cell (12, 12), so every spot within half a cell is inside the
    // closed block of cells 8 to 15.
    Thing* p = add_fighter(12 * 256, 12 * 256, 3, 2, weapon_bit(1) | weapon_bit(2), 1);
    const uint32_t seed = random_seed;
    kill_person(p, 12);
    EXPECT_TRUE(items().empty());
    // 31 tries of two draws each for the first weapon, none for the second.
    const uint32_t after = random_seed;
    // Replays the same seed for 31 times 2, or 62, draws. Any try for the second weapon would have
    // moved the seed further and broken the match.
    random_seed = seed;
    for (int n = 0; n < 62; ++n) game_random();
    EXPECT_EQ(after, random_seed);
}

TEST_F(PersonDeathTest, TheSelfExplodingKindBlowsUpAndIsDeadAtOnce) {
    group_counts[2].living = 3;
    Thing* p = add_fighter(3000, 3000, 7, 2, weapon_bit(1), 1);
    kill_person(p, 12);
    // The state is dead right after the one call, with no dying turns in between, so the group's
    // counts change at once as well.
    EXPECT_EQ(p->state, ST_DEAD);
    EXPECT_TRUE(p->flags & THING_FLAG_HIDDEN);
    EXPECT_EQ(group_counts[2].living, 2);
    EXPECT_EQ(group_counts[2].lost, 1);
    EXPECT_TRUE(items().empty());
    // Comparing the whole list also shows that nothing else was played.
    EXPECT_EQ(played, std::vector<uint16_t>{37});
}

TEST_F(PersonDeathTest, APersonAlreadyDyingOnlyStopsCountingAsAnAttacker) {
    Thing* target = add_fighter(3000, 3000, 1, 1, 0, 0);
    Thing* p = add_fighter(3500, 3000, 3, 2, weapon_bit(1), 1);
    // p belongs to group 2, but its attack is counted with the target's group, 1, which is found
    // through TARG2.
    group_counts[1].hold_back = 1;
    p->flags3 |= THING_FLAG3_HOLD_BACK;
    p->TARG2 = target->index;
    p->state = ST_DIEING;
    p->anim_kind = 12;
    // The new kind of death, 18, differs from the 12 already playing, so a restart would show in
    // anim_kind.
    kill_person(p, 18);
    EXPECT_TRUE(p->flags & THING_FLAG_DESTROYED);
    EXPECT_EQ(group_counts[1].hold_back, 0);
    EXPECT_FALSE(p->flags3 & THING_FLAG3_HOLD_BACK);
    EXPECT_EQ(p->anim_kind, 12);  // its own death goes on
    EXPECT_TRUE(items().empty());
    // The count never goes below 0.
    Thing* q = add_fighter(4000, 3000, 3, 2, 0, 0);
    // The rally flag is set while the count is already 0, so taking q off it must not go negative.
    q->flags3 |= THING_FLAG3_RALLY;
    q->TARG2 = target->index;
    kill_person(q, 12);
    EXPECT_EQ(group_counts[1].hold_back, 0);
}

TEST_F(PersonDeathTest, TheDeadPersonLetsGoOfEverything) {
    // Carries no weapon, so the death can be checked without any item falling.
    Thing* p = add_fighter(3000, 3000, 3, 2, 0, 1);
    Thing* t = add_fighter(3500, 3000, 1, 1, 0, 1);
    p->PTARG = static_cast<uint32_t>(t->index);
    p->TARG2 = t->index;
    // Each of these is raised first so that the checks below see it being cleared.
    p->flags |= THING_FLAG_TRIGGER | THING_FLAG_RECOIL | THING_FLAG_STUNNED;
    p->flags2 |= THING_FLAG2_RUNNING | THING_FLAG2_PANIC;
    kill_person(p, 12);
    EXPECT_EQ(p->PTARG, 0u);
    EXPECT_EQ(p->TARG2, 0);
    EXPECT_FALSE(p->flags & (THING_FLAG_RECOIL | THING_FLAG_STUNNED));
    EXPECT_FALSE(p->flags2 & (THING_FLAG2_RUNNING | THING_FLAG2_PANIC));
    EXPECT_EQ(p->anim_kind, 12);
    EXPECT_EQ(played, std::vector<uint16_t>{57});
}

TEST_F(PersonDeathTest, TheLocalPlayersLostAgentIsCounted) {
    Thing* a0 = add_fighter(3000, 3000, 1, 1, 0, 0);
    Thing* a1 = add_fighter(3300, 3000, 1, 1, 0, 0);
    Thing* a2 = add_fighter(3600, 3000, 1, 1, 0, 0);
    make_agent(a0, 0);
    make_agent(a1, 1);
    make_agent(a2, 2);
    // Marked dead by hand, so this loss never passes through kill_person and is not counted.
    a1->flags |= THING_FLAG_DESTROYED;
    a0->flags |= THING_FLAG_SQUAD_MEMBER;
    // A lambda without captures can reach only static variables. These outlive the test, so they
    // are reset before use.
    static int lost;
    lost = 0;
    static std::vector<int32_t> lost_players;
    lost_players.clear();
    sim_hooks.count_lost_agent = [](int32_t player) {
        ++lost;
        lost_players.push_back(player);
    };
    kill_person(a0, 12);
    EXPECT_EQ(lost, 1);
    // Unlike a0, this agent is not flagged as a squad member, and its loss counts all the same.
    kill_person(a2, 12);
    EXPECT_EQ(lost, 2);
    // A person who is not an agent leaves the tally alone.
    Thing* guard = add_fighter(3900, 3000, 3, 2, 0, 0);
    kill_person(guard, 12);
    EXPECT_EQ(lost, 2);
    EXPECT_EQ(lost_players, (std::vector<int32_t>{0, 0}));
}

// In a network game every station keeps every player's tally: an agent of another station's
// player counts for that player.
TEST_F(PersonDeathTest, ANetworkGameCountsEveryPlayersLostAgentForItsPlayer) {
    network_game = 1;
    local_player = 0;
    Thing* own = add_fighter(3000, 3000, 1, 1, 0, 0);
    Thing* other = add_fighter(3300, 3000, 1, 1, 0, 0);
    make_agent(own, 0);
    other->flags |= THING_FLAG_PLAYER_AGENT;
    // An agent's comcur is its player times kAgentSlots plus its slot, so this is player 2, slot
    // 1.
    other->comcur = 2 * kAgentSlots + 1;
    static std::vector<int32_t> lost;
    lost.clear();
    sim_hooks.count_lost_agent = [](int32_t player) { lost.push_back(player); };
    kill_person(other, 12);
    kill_person(own, 12);
    // The mode is global, so it is put back for the tests that follow.
    network_game = 0;
    // The entries follow the order of the deaths: player 2's agent died first, then player 0's.
    EXPECT_EQ(lost, (std::vector<int32_t>{2, 0}));
}

}  // namespace
