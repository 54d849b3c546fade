#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/map_traces.h"
#include "sim/projectile_effects.h"
#include "sim/projectile_fields.h"
#include "sim/sim_hooks.h"
#include "sim/weapon_fire.h"
#include "sim/weapon_flamer.h"
#include "sim/weapon_table.h"
#include "tests/sim/effect_turns.h"
#include "tests/sim/weapon_world_fixture.h"

namespace pf = projectile_fields;

namespace {

constexpr int32_t kStreamX = 16000, kStreamZ = 16000;
constexpr int32_t kFlamerReach = 4 * 256;
constexpr int32_t kStreamMuzzleAhead = 128;
constexpr uint8_t kStreamShooterGroup = 1, kStreamGuardGroup = 2;

std::vector<int16_t> stream_lights_seen;

class FlamerTest : public WeaponWorldTest {
  protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        live_flamer_flames = 0;
        stream_lights_seen.clear();
        sim_hooks.add_dynamic_light = [](int16_t, int16_t, int16_t, int16_t intensity, int16_t) {
            stream_lights_seen.push_back(intensity);
        };
    }
    static Thing& flamer_at(int32_t x, int32_t z, uint8_t facing) {
        Thing& p = add_person_at(x, z, kStreamShooterGroup);
        p.current_weapon = WEAPON_FLAMER;
        p.weapons = 1u << (WEAPON_FLAMER - 1);
        p.weapon_energy = 30000;
        p.facing = facing;
        return p;
    }
    static std::vector<int16_t> flames() {
        std::vector<int16_t> found;
        for (int16_t e : simple_things_of(THING_TYPE_EFFECT_SPRITE))
            if (simple_thing_at(e)->subtype == EFFECT_FLAMER_FLAME) found.push_back(e);
        return found;
    }
    // A world turn of the effect sprites.
    static void flame_turn() {
        for (int16_t e : simple_things_of(THING_TYPE_EFFECT_SPRITE))
            update_effect_sprite(simple_thing_at(e), e);
        run_effect_turn();
    }
    // The trigger held for `turns` turns: a flame a turn, the world's turn after each.
    static void hold_trigger(Thing& p, int32_t turns) {
        for (int32_t t = 0; t < turns; ++t) {
            p.weapon_timer = 0;
            fire_weapon(&p);
            flame_turn();
        }
    }
};

// Aimed at a point, at a target or at nothing, the stream goes that way from the muzzle half
// a cell ahead of the shooter and its flames come to rest about the flamer's reach beyond it,
// growing from 32 to about half a cell across on the way.
TEST_F(FlamerTest, AFlameLeavesTheMuzzleTowardsTheAimAndStopsAboutTheReachAway) {
    struct Case {
        const char* aim;
        uint8_t facing;
        int32_t dx, dz;  // the way the stream must go
    };
    const Case cases[] = {
        {"point", 2, 1, 0}, {"target", 0, 0, 1}, {"ahead", 6, -1, 0}, {"ahead", 3, 1, -1}};
    for (const Case& c : cases) {
        Thing& p = flamer_at(kStreamX, kStreamZ, c.facing);
        if (std::string(c.aim) == "point") {
            p.flags |= THING_FLAG_SAP;
            p.vx = kStreamX + 3000, p.vz = kStreamZ, p.vy = 0;
        } else if (std::string(c.aim) == "target") {
            p.PTARG = static_cast<uint16_t>(
                add_person_at(kStreamX, kStreamZ + 5000, kStreamGuardGroup).index);
        }
        fire_weapon(&p);
        const std::vector<int16_t> made = flames();
        ASSERT_EQ(made.size(), 1u) << c.aim;
        SimpleThing& f = *simple_thing_at(made[0]);
        EXPECT_EQ(pf::word(f, pf::kEffectOwner), p.index) << c.aim;
        EXPECT_EQ(pf::effect_size(f), 32) << c.aim;
        EXPECT_EQ(live_flamer_flames, 1) << c.aim;
        const int32_t x0 = f.x >> 8, z0 = f.z >> 8;
        const int32_t ahead =
            (c.dx != 0 && c.dz != 0) ? kStreamMuzzleAhead * 181 / 256 : kStreamMuzzleAhead;
        EXPECT_NEAR(x0, kStreamX + c.dx * ahead, 1) << c.aim;
        EXPECT_NEAR(z0, kStreamZ + c.dz * ahead, 1) << c.aim;
        int32_t x = x0, z = z0, size = 0, turns = 0;
        while (!flames().empty() && turns < 100) {
            x = simple_thing_at(made[0])->x >> 8, z = simple_thing_at(made[0])->z >> 8;
            size = pf::effect_size(*simple_thing_at(made[0]));
            flame_turn();
            ++turns;
        }
        const int32_t along =
            ((x - x0) * c.dx + (z - z0) * c.dz) * 256 / (c.dx != 0 && c.dz != 0 ? 362 : 256);
        const int32_t across = std::abs((x - x0) * c.dz - (z - z0) * c.dx);
        EXPECT_GT(along, kFlamerReach * 85 / 100) << c.aim;
        EXPECT_LT(along, kFlamerReach * 110 / 100) << c.aim;
        EXPECT_LT(across, kFlamerReach / 8) << c.aim;
        EXPECT_GT(size, 100) << c.aim;
        EXPECT_LT(size, 160) << c.aim;
        EXPECT_EQ(turns, 20) << c.aim;
        EXPECT_EQ(live_flamer_flames, 0) << c.aim;
    }
}

// A flame that meets a wall stops short of it and burns there for the rest of its life.
TEST_F(FlamerTest, AFlameStoppedByAWallBurnsOnForItsWholeLife) {
    Thing& p = flamer_at(kStreamX, kStreamZ, 2);
    const int32_t wall_cell = (kStreamX >> 8) + 2;
    col_columns[1] = ColColumn{{~0u, ~0u, ~0u, ~0u}};
    map_cell(wall_cell, kStreamZ >> 8).column = 1;
    fire_weapon(&p);
    const std::vector<int16_t> made = flames();
    ASSERT_EQ(made.size(), 1u);
    int32_t turns = 0;
    bool stopped = false;
    while (!flames().empty() && turns < 100) {
        const SimpleThing& f = *simple_thing_at(made[0]);
        stopped = stopped || (f.flags & pf::kEffectStopped);
        EXPECT_LT(f.x >> 16, wall_cell);
        flame_turn();
        ++turns;
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(turns, 20);
    map_cell(wall_cell, kStreamZ >> 8).column = 0;
}

// A held stream sets the guard in its path alight and credits nobody of the shooter's own
// group: a friend standing in the flames is left as it was.
TEST_F(FlamerTest, AHeldStreamSetsAGuardAlightAndSparesTheShootersGroup) {
    Thing& p = flamer_at(kStreamX, kStreamZ, 2);
    Thing& friend_in_the_way = add_person_at(kStreamX + 400, kStreamZ, kStreamShooterGroup);
    Thing& guard = add_person_at(kStreamX + 700, kStreamZ, kStreamGuardGroup);
    p.PTARG = static_cast<uint16_t>(guard.index);
    hold_trigger(p, 40);
    EXPECT_EQ(guard.state, ST_PERSON_BURNING);
    EXPECT_TRUE(guard.flags & THING_FLAG_BURNING);
    EXPECT_EQ(friend_in_the_way.health, 1000);
    EXPECT_NE(friend_in_the_way.state, ST_PERSON_BURNING);
    EXPECT_EQ(p.health, 1000);
}

// The flames' light grows with the number alight, to full brightness from 20 flames on, and
// the count falls back to 0 once the stream has burnt out instead of running below it.
TEST_F(FlamerTest, TheStreamsLightGrowsWithTheFlamesAlightAndTheCountComesBackToNought) {
    Thing& p = flamer_at(kStreamX, kStreamZ, 2);
    hold_trigger(p, 1);
    ASSERT_EQ(stream_lights_seen.size(), 1u);
    EXPECT_LE(stream_lights_seen[0], (80 + 31) / 20);
    hold_trigger(p, 19);
    EXPECT_EQ(live_flamer_flames, 19);
    stream_lights_seen.clear();
    hold_trigger(p, 2);
    ASSERT_FALSE(stream_lights_seen.empty());
    // Nineteen or twenty alight, as the oldest burns out in the turn.
    for (int16_t light : stream_lights_seen) {
        EXPECT_GE(light, 80 * 19 / 20);
        EXPECT_LE(light, 111);
    }
    for (int32_t t = 0; t < 30; ++t) flame_turn();
    EXPECT_TRUE(flames().empty());
    EXPECT_EQ(live_flamer_flames, 0);
}

}  // namespace
