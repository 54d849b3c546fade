// Small operations on one person that movement, the state machine, orders and combat share:
// the animation kind a weapon needs, how far the current weapon reaches, speed, running and
// walking, the facing, the area of a mission command, the choice and drawing of a weapon and
// the looping weapon sounds.
#pragma once

#include <cstdint>

struct Thing;

// pose 0 walking, 1 aiming, 2 firing: the animation kind for the person's current weapon.
uint8_t get_weapon_anim_kind(Thing* person, int32_t pose);
// The reach of the current weapon in map units.
int32_t get_weapon_range(const Thing* person);
// The same reach in steps of 64 map units: how near a fighter closes in on its target.
uint8_t weapon_reach(const Thing& person);
// The person's walking speed.
int16_t get_person_speed(Thing* person);
void make_person_walk(Thing* person);
void make_person_run(Thing* person);
// A runner stops: the weapon's walking animation, both animation timers 48, the speed again.
void stop_person_running(Thing* person);
// Turns the person to direction d (0 to 7) in its current animation.
void set_person_direction(Thing* person, uint8_t direction);
// 1 when the map point (map units) lies in the area of the command, else 0.
int32_t point_in_command_area(uint16_t command, int32_t x, int32_t z);
// Sets current_weapon to the carried weapon best for the distance (map units).
int32_t choose_best_weapon(Thing* person, int32_t distance);
void ensure_weapon_drawn(Thing* person);
void stop_person_weapon_sounds(Thing* person);
// Ends the looping sound of the weapon (1, 2 or 8) while one plays.
void stop_weapon_sound(Thing* person, uint8_t weapon);
// The sample slot of the person's looping weapon sounds: its agent slot, 0 for others.
int32_t weapon_sound_slot(const Thing& person);
