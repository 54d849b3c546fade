// The demo city blown up, burnt and devastated: the fuel store burns into its trees, the barrel
// goes off and the block beside it falls, the street of lamps and signs shatters, explosions of
// every size go off round the ring road and at last the whole area is devastated. The same
// events at the same turns, as command packets would bring them, leave two runs equal turn by
// turn, and so do two stations that differ in everything that is their own.
#include <gtest/gtest.h>

#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "sim/area_destruction.h"
#include "sim/building_collapse.h"
#include "sim/debris.h"
#include "sim/explosions.h"
#include "sim/scenery_destruction.h"
#include "tests/lockstep/lockstep_fixture.h"

namespace {

constexpr int32_t kTurns = 600;
constexpr int32_t kCellUnits = 65536;  // world units across a cell

// The scenery sprites of the number on the cell.
std::vector<int16_t> sprites(uint16_t number, int32_t cx, int32_t cz) {
    std::vector<int16_t> found;
    for_each_used_simple_thing([&](SimpleThing* s, int32_t index) {
        if (s->type == THING_TYPE_SCENERY && s->anim_base == number && (s->x >> 16) == cx &&
            (s->z >> 16) == cz)
            found.push_back(static_cast<int16_t>(index));
        return true;
    });
    return found;
}

void destroy_sprites(uint16_t number, int32_t cx, int32_t cz) {
    for (int16_t s : sprites(number, cx, cz)) destroy_scenery(s);
}

void collapse_block_at(int32_t cx, int32_t cz) {
    int16_t block = 0;
    for_each_used_thing([&](Thing* t, int32_t index) {
        if (t->type == THING_TYPE_BUILDING && (t->x >> 16) == cx && (t->z >> 16) == cz)
            block = static_cast<int16_t>(index);
        return block == 0;
    });
    if (block != 0) collapse_building(thing_at(block)->x >> 8, 0, thing_at(block)->z >> 8, block);
}

// What happens to the city before the pass.
void destroy_the_city(int32_t pass) {
    constexpr uint16_t kFuelStore = 1001, kBarrel = 1027;
    constexpr uint16_t kStreet[] = {1002, 1004, 1002, 1038, 1002, 1005};
    constexpr uint16_t kExplosionTypes[] = {10, 15, 20, 45, 115, 120, 95, 65};
    if (pass == 5) destroy_sprites(kFuelStore, 66, 56);
    if (pass == 20) {
        destroy_sprites(kBarrel, 55, 46);
        collapse_block_at(56, 44);
    }
    if (pass == 40)
        for (int32_t k = 0; k < 6; ++k) destroy_sprites(kStreet[k], 45 + 3 * k, 40);
    if (pass >= 60 && pass < 220 && pass % 10 == 0) {
        const int32_t k = (pass - 60) / 10;
        const uint16_t type = kExplosionTypes[k % std::size(kExplosionTypes)];
        create_explosion((44 + k) * kCellUnits, 0, (43 + (k * 7) % 18) * kCellUnits, type);
    }
    if (pass == 300) {
        devastation_countdown = 50;
        devastation_x = 52;
        devastation_z = 52;
    }
}

// What the run saw of the destruction.
struct Seen {
    bool fire = false, explosion = false, debris = false;
};

void look(Seen& seen) {
    for_each_used_simple_thing([&](SimpleThing* s, int32_t) {
        seen.fire |= s->type == THING_TYPE_FLAME;
        seen.explosion |= s->type == THING_TYPE_EXPLOSION;
        return true;
    });
    seen.debris |= debris_idle == 0;
}

TEST_F(LockstepTest, TwoRunsOfTheCitysDestructionAgreeEveryTurn) {
    start_demo_mission(false);
    Seen seen;
    const std::vector<TurnRecord> first = run_turns(kTurns, [&](int32_t pass) {
        destroy_the_city(pass);
        look(seen);
    });
    EXPECT_TRUE(seen.fire);
    EXPECT_TRUE(seen.explosion);
    EXPECT_TRUE(seen.debris);
    restart_mission();
    const std::vector<TurnRecord> second = run_turns(kTurns, destroy_the_city);
    ASSERT_EQ(first.size(), static_cast<size_t>(kTurns));
    EXPECT_EQ(first_difference(first, second), -1);
}

TEST_F(LockstepTest, TheStationsOwnStateNeverChangesTheCitysDestruction) {
    start_demo_mission(true);
    const std::vector<TurnRecord> first = run_turns(kTurns, [](int32_t pass) {
        apply_local_state(LocalState{});
        destroy_the_city(pass);
    });
    restart_mission();
    const std::vector<TurnRecord> second = run_turns(kTurns, [](int32_t pass) {
        LocalState other;
        other.local_random_seed = 0x9E3779B9u * static_cast<uint32_t>(pass + 1);
        other.local_player = 1;
        other.camera_x = 13000 + 23 * pass;
        other.camera_z = 11000 - 7 * pass;
        other.camera_angle = static_cast<uint32_t>(pass * 3) & 2047;
        other.view_drawn = pass % 5 < 2;
        other.sound_on = true;
        other.developer_displays = true;
        apply_local_state(other);
        destroy_the_city(pass);
    });
    ASSERT_EQ(first.size(), static_cast<size_t>(kTurns));
    EXPECT_EQ(first_difference(first, second), -1);
}

}  // namespace
