// The moment of firing: a held trigger becomes a shot by the weapon table, and a charged
// laser or electric laser is released as a beam.
#pragma once

#include <cstdint>

struct Thing;

// The person's current weapon fires once: pays its energy, sets its reload delay and makes
// the shot (or starts the charge of a charged weapon). Called by the weapon handling while
// the trigger is held, the reload delay has run out and the person is not already charging.
// A weapon number outside the table fires nothing.
void fire_weapon(Thing* person);

// A charged laser (weapon 3) or electric laser (weapon 4) is released with the charge built
// up (cut to 5..15): a beam Thing that lives for `charge` turns.
void fire_laser_beam(Thing* person, int32_t charge);
void fire_electric_bolt(Thing* person, int32_t charge);

// A passenger of an armed vehicle hands its aim point or target to the turret.
void pass_aim_to_turret(Thing* vehicle, Thing* person);

// A beam's hit radius and its flags word.
inline constexpr int16_t kBeamRadius = 50;
inline constexpr uint32_t kBeamFlags = 4;
