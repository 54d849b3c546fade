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
// The looping sound of one weapon of the person ends.
void stop_weapon_sound(Thing* person, int32_t weapon);
// The reach of the current weapon in map units.
int32_t get_weapon_range(Thing* person);
// The people round a point aimed at (map units) take notice of the shooter.
void alert_people_at(int32_t x, int32_t y, int32_t z, Thing* shooter);
// The mood the person may take for the wanted level.
int16_t clamp_mood(Thing* person, int32_t level);
