// A world for the tests of weapons, shots, blasts and damage: the effects' flat world with
// people placed at map points and groups that are neither at truce nor enemies.
#pragma once

#include <cstdint>

#include "tests/sim/effect_world_fixture.h"

struct Thing;

class WeaponWorldTest : public EffectWorldTest {
  protected:
    void SetUp() override;

    // A person of the kind and group at (x, z) in map units on the ground, 1000 health, no
    // shield, radius 0.
    static Thing& add_person_at(int32_t x, int32_t z, uint8_t group, uint8_t kind = 4);
    // An item mine of weapon 12 or 13 at (x, z) with the timer and arming delay, placed by
    // `owner`; its negative index.
    static int16_t add_mine(uint8_t weapon, int32_t x, int32_t z, int16_t timer, int16_t arming,
                            int16_t owner);
};
