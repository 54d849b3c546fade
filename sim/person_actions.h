// Small operations on one person that movement, the state machine, orders and combat share:
// the animation kind a weapon needs, speed, running and walking, the facing, the area of a
// mission command, the choice and drawing of a weapon and the looping weapon sounds.
#pragma once

#include <cstdint>

struct Thing;

// pose 0 walking, 1 aiming, 2 firing: the animation kind for the person's current weapon.
uint8_t get_weapon_anim_kind(Thing* person, int32_t pose);
// The person's walking speed.
int16_t get_person_speed(Thing* person);
void make_person_walk(Thing* person);
void make_person_run(Thing* person);
// 1 when the map point (map units) lies in the area of the command, else 0.
int32_t point_in_command_area(uint16_t command, int32_t x, int32_t z);
// Sets current_weapon to the carried weapon best for the distance (map units).
int32_t choose_best_weapon(Thing* person, int32_t distance);
void ensure_weapon_drawn(Thing* person);
void stop_person_weapon_sounds(Thing* person);
