/*
 * Fills the flat effect world with people and mines at exact map points for the weapon tests.
 */
#include "tests/sim/weapon_world_fixture.h"

#include <cstring>

#include "shell/level_state.h"
#include "shell/mapwho.h"
#include "shell/thing_creators.h"
#include "shell/thing_pools.h"
#include "sim/projectile_fields.h"

void WeaponWorldTest::SetUp() {
    EffectWorldTest::SetUp();
    // Zeroed groups hold neither truces nor enemies, so a test starts with no relations between
    // them.
    std::memset(groups, 0, sizeof groups);
}

Thing& WeaponWorldTest::add_person_at(int32_t x, int32_t z, uint8_t group, uint8_t kind) {
    const int16_t index = add_thing(THING_TYPE_PERSON, kind, x >> 8, z >> 8);
    Thing& p = *thing_at(index);
    // add_thing takes whole cells, so the person comes off the map, moves to the exact point and
    // is linked again. For x 16000 the cell is 62, and 16000 << 8 restores the half cell.
    unlink_thing_from_mapwho(&p);
    p.x = x << 8;
    p.z = z << 8;
    p.y = 0;
    p.radius = 0;
    p.health = 1000;
    p.max_health = 1000;
    p.home_group = p.effective_group = group;
    link_thing_to_mapwho(index);
    return p;
}

int16_t WeaponWorldTest::add_mine(uint8_t weapon, int32_t x, int32_t z, int16_t timer,
                                  int16_t arming, int16_t owner) {
    const int16_t m = create_item(x, 0, z, 1004, weapon);
    SimpleThing& s = *simple_thing_at(m);
    s.index = m;
    projectile_fields::mine_timer(s) = timer;
    projectile_fields::mine_arming(s) = arming;
    s.source = owner;
    s.radius = 50;
    return m;
}
