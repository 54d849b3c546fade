// A person's weapon use, vital signs and mood, and the soul weapon's homing orb.
#pragma once

#include <cstdint>

struct Thing;
struct SimpleThing;

void use_person_weapon(Thing* person);
// The turns of a soul orb (SimpleThing type 37): it rises over the victim, then flies to its
// person and heals it.
void update_homing_orb(SimpleThing* orb);
// An orb taken from the victim rises and flies to the shooter.
void launch_soul_orb(Thing* victim, Thing* shooter);
// One sideways step, away from the target, across the direction (dx, dz).
void sidestep(Thing* person, int32_t dx, int32_t dz, Thing* target);

// The mood the person (a Thing index) may take: `level` within what its reserve allows.
int32_t clamp_mood(int32_t person, int32_t level);
int16_t clamp_mood(const Thing* person, int32_t level);
// The per-turn mood limit and the refill of the reserve.
void limit_mood_by_reserve(Thing* person);
// Health, weapon energy and the emergency medikit of one turn.
void keep_vital_signs(Thing* person);

// A player agent's reload of its current weapon, after this turn's count-down of each of its
// weapons; 0 for others.
int16_t agent_weapon_timers(Thing* agent);
// Stores the reload of a player agent's current weapon (nothing for a scripted agent); the
// weapons code calls it store_agent_reload.
void set_agent_weapon_timer(Thing* agent, int16_t turns);
// The aim point (vx, vy, vz, map units) at the point, pulled back to the weapon's reach.
void aim_within_reach(Thing* person, int32_t x, int32_t y, int32_t z);
// The point (map units) pulled back to the weapon's reach: when the distance estimate from the
// person is longer than the reach, the offset shrinks by reach / estimate.
void pull_within_reach(const Thing& person, int32_t& x, int32_t& y, int32_t& z);
