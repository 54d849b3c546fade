// The demo mission's groups, played as a station plays them: the two hostile squads fight and
// call their own for help, the squad at truce with red comes to its aid, the neutral pair is
// left alone, civilians flee from an agent's drawn gun, the crowd is persuaded and follows its
// persuader, and is released when the persuader is shot. Two runs, the second with every piece
// of the station's own state changed every pass, agree turn by turn.
#include <gtest/gtest.h>

#include <vector>

#include "mission_ui/command_slots.h"
#include "shell/mapwho.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/person_orders.h"
#include "sim/weapon_table.h"
#include "tests/fixtures/demo_relations.h"
#include "tests/lockstep/lockstep_fixture.h"

// Its own namespace: the test program is built in batches of files.
namespace demo_groups_run {

using fixtures::kDemoFirstOfCrowd;
using fixtures::kDemoPersuader;

// Saved indices of the demo's squads, in the order the level places them.
constexpr int16_t kFirstRed = 73, kFirstBlue = 76, kFirstNeutral = 79, kFirstAlly = 81;
constexpr int16_t kFirstTimid = 84;
constexpr int32_t kSquad = 3, kPair = 2, kCrowd = 4;

// The phases of the run, by pass: the squads fight alone, then an agent draws its gun near the
// civilians, then the persuader gathers its crowd and leads it off, and at last it is shot.
constexpr int32_t kAgentDrawsGun = 200, kPanicEnds = 300;
// The allies answer red's call during their pause; a rescuer goes back to its pause with its
// command to be run again, so that it pauses a second time before it goes to guard.
constexpr int32_t kAlliesGuard = 2 * fixtures::kDemoAllyPause + 300;
constexpr int32_t kAgentShootsPersuader = 1300, kRunEnds = 2000;
constexpr int32_t kCell = 256 << 8;  // world units

std::vector<Thing*> people(int16_t first, int32_t count) {
    std::vector<Thing*> found;
    for (int16_t s = first; s < first + count; ++s) found.push_back(saved_person(s));
    return found;
}

bool is_one_of(int32_t index, const std::vector<Thing*>& set) {
    for (const Thing* t : set)
        if (t->index == index && index != 0) return true;
    return false;
}

int32_t cells_apart(const Thing& a, const Thing& b) {
    const int32_t dx = (a.x - b.x) / kCell, dz = (a.z - b.z) / kCell;
    return std::max(std::abs(dx), std::abs(dz));
}

// What the run saw, pass by pass.
struct Seen {
    bool red_aimed_at_blue = false;
    bool blue_hurt = false;
    bool blue_called_blue = false;
    bool ally_answered_red = false;
    bool neutral_targeted = false;
    int32_t first_guarding = -1;  // the first pass an ally guards one of red
    int32_t guarding_red = 0;     // allies beside the one of red they guard, a while later
    bool timid_fled_before_gun = false;
    int32_t timid_fled = 0;
    int32_t crowd_taken_at = -1;
    int32_t followers_near_leader = 0;
    bool persuader_moved_on = false;
    int32_t persuader_died_at = -1;
    int32_t released = 0;
    std::vector<TurnRecord> turns;
};

class RelationsLockstepTest : public LockstepTest {
  protected:
    std::vector<Thing*> red, blue, neutral, ally, timid, crowd;
    Thing* persuader = nullptr;
    int32_t persuader_start_x = 0;

    void find_people() {
        red = people(kFirstRed, kSquad);
        blue = people(kFirstBlue, kSquad);
        neutral = people(kFirstNeutral, kPair);
        ally = people(kFirstAlly, kSquad);
        timid = people(kFirstTimid, kPair);
        crowd = people(kDemoFirstOfCrowd, kCrowd);
        persuader = saved_person(kDemoPersuader);
        for (const auto* set : {&red, &blue, &neutral, &ally, &timid, &crowd})
            for (const Thing* t : *set) ASSERT_NE(t, nullptr);
        ASSERT_NE(persuader, nullptr);
        persuader_start_x = persuader->x;
    }

    static Thing* agent() { return thing_at(players[0].agents[0]); }

    // The first agent stands `cells` west of the thing with its uzi drawn.
    static void agent_draws_gun_beside(const Thing& t, int32_t cells) {
        Thing* a = agent();
        move_thing(a, t.x - cells * kCell, t.y, t.z);
        a->weapons |= 1u << (WEAPON_UZI - 1);
        a->current_weapon = WEAPON_UZI;
        a->facing = 2;  // east
    }

    // Ahead of the persuader, so that it stands nearer the agent than its crowd behind it; the
    // use button held keeps the trigger pulled.
    void agent_shoots_persuader() {
        Thing* a = agent();
        move_thing(a, persuader->x + kCell * 3 / 2, persuader->y, persuader->z);
        a->facing = 6;  // west
        a->PTARG = static_cast<uint32_t>(persuader->index);
        a->flags |= THING_FLAG_TRIGGER;
        a->flags &= ~THING_FLAG_SAP;
        agent_command_writer(&local_command_packet(), ORDER_NONE | kOrderHeld,
                             static_cast<int16_t>(players[0].agents[0]), 0, 0, 0);
    }

    void orders(int32_t pass) {
        if (pass == kAgentDrawsGun) agent_draws_gun_beside(*timid[0], 3);
        if (pass == kPanicEnds) move_thing(agent(), agent()->x - 20 * kCell, 0, agent()->z);
        if (pass >= kAgentShootsPersuader && !(persuader->flags & THING_FLAG_DESTROYED))
            agent_shoots_persuader();
    }

    void observe(int32_t pass, Seen& seen) {
        for (const Thing* r : red)
            seen.red_aimed_at_blue |=
                is_one_of(static_cast<int32_t>(r->PTARG), blue) || is_one_of(r->TARG2, blue);
        for (const Thing* b : blue) {
            seen.blue_hurt |= b->health < b->max_health || (b->flags & THING_FLAG_DESTROYED);
            seen.blue_called_blue |= (b->flags & THING_FLAG_HELPING) && is_one_of(b->leader, blue);
        }
        for (const Thing* a : ally)
            seen.ally_answered_red |= (a->flags & THING_FLAG_HELPING) && is_one_of(a->leader, red);
        int32_t guarding = 0;
        for (const Thing* a : ally)
            guarding += a->state == ST_PROTECT_PERSON && is_one_of(a->gotoTI, red) &&
                        cells_apart(*a, *thing_at(a->gotoTI)) <= 3;
        if (guarding > 0 && seen.first_guarding < 0) seen.first_guarding = pass;
        if (pass == kAlliesGuard) seen.guarding_red = guarding;
        for (const auto* set : {&red, &blue, &ally})
            for (const Thing* t : *set)
                seen.neutral_targeted |= is_one_of(static_cast<int32_t>(t->PTARG), neutral) ||
                                         is_one_of(t->TARG2, neutral);
        int32_t fled = 0;
        for (const Thing* t : timid) fled += (t->flags & THING_FLAG_STUNNED) != 0;
        if (pass < kAgentDrawsGun) seen.timid_fled_before_gun |= fled != 0;
        if (pass < kPanicEnds) seen.timid_fled = std::max(seen.timid_fled, fled);
        int32_t taken = 0;
        for (const Thing* c : crowd)
            taken += c->leader == persuader->index && (c->flags & THING_FLAG_PERSUADED) &&
                     c->effective_group == persuader->effective_group;
        if (taken == kCrowd && seen.crowd_taken_at < 0) seen.crowd_taken_at = pass;
        if (pass == kAgentShootsPersuader - 1) {
            for (const Thing* c : crowd)
                seen.followers_near_leader +=
                    (c->flags & THING_FLAG_PERSUADED) && cells_apart(*c, *persuader) <= 2;
            seen.persuader_moved_on = persuader->x - persuader_start_x >= 6 * kCell;
        }
        if (seen.persuader_died_at < 0 && (persuader->flags & THING_FLAG_DESTROYED))
            seen.persuader_died_at = pass;
        if (pass == kRunEnds - 1)
            for (const Thing* c : crowd)
                seen.released +=
                    c->effective_group == c->home_group && !(c->flags & THING_FLAG_PERSUADED);
    }

    Seen play(const BeforePass& station) {
        Seen seen;
        find_people();
        seen.turns = run_turns_after_input(kRunEnds, [&](int32_t pass) {
            station(pass);
            orders(pass);
            observe(pass, seen);
        });
        return seen;
    }
};

TEST_F(RelationsLockstepTest, TheDemoGroupsFightPanicFollowAndCallForHelpAlike) {
    start_demo_mission(false);
    const Seen first = play([](int32_t) { apply_local_state(LocalState{}); });
    ASSERT_EQ(first.turns.size(), static_cast<size_t>(kRunEnds));

    EXPECT_TRUE(first.red_aimed_at_blue);
    EXPECT_TRUE(first.blue_hurt);
    EXPECT_TRUE(first.blue_called_blue) << "no blue answered a call of its own group";
    EXPECT_TRUE(first.ally_answered_red) << "the squad at truce never came to red's aid";
    // The squad at truce takes up its guard of red only when its script says so.
    EXPECT_GE(first.first_guarding, fixtures::kDemoAllyPause) << first.first_guarding;
    EXPECT_EQ(first.guarding_red, kSquad);
    EXPECT_FALSE(first.neutral_targeted);
    for (const Thing* n : neutral) {
        EXPECT_EQ(n->health, n->max_health);
        EXPECT_FALSE(n->flags & THING_FLAG_DESTROYED);
    }
    EXPECT_FALSE(first.timid_fled_before_gun);
    EXPECT_EQ(first.timid_fled, kPair) << "civilians beside a drawn gun did not flee";
    EXPECT_GE(first.crowd_taken_at, 0) << "the crowd was never persuaded";
    EXPECT_LT(first.crowd_taken_at, kAgentShootsPersuader);
    EXPECT_EQ(first.followers_near_leader, kCrowd);
    EXPECT_TRUE(first.persuader_moved_on) << "the persuader never led its crowd away";
    EXPECT_GE(first.persuader_died_at, kAgentShootsPersuader);
    EXPECT_EQ(first.released, kCrowd) << "followers still bound to a dead persuader";

    restart_mission();
    // The orders are the first player's in both runs, and in a one-player game the thermal
    // view is the player's own order (it costs its agent energy): the rest is the station's own.
    const Seen second = play([](int32_t pass) {
        LocalState other = other_station(pass);
        other.local_player = 0;
        other.thermal_view = false;
        apply_local_state(other);
    });
    EXPECT_EQ(first_difference(first.turns, second.turns), -1);
    EXPECT_EQ(second.persuader_died_at, first.persuader_died_at);
}

}  // namespace demo_groups_run
