// How people answer a shot or a death near them: the harmed person turns on its attacker,
// timid onlookers flee, and those who hear a shot either flee or join in.
#pragma once

#include <cstdint>

struct Thing;

// Person kinds 4, 5, 13 and 14: they flee from shots and deaths, and a player's agent who
// harms one does not make its group an enemy.
bool is_timid_kind(uint8_t kind);
// The person has been shot at or harmed by the attacker (a Thing index).
void react_to_attacker(Thing* person, int32_t attacker);
// The person takes the target as its PTARG and TARG2, weapon drawn.
void attack_target(Thing* person, Thing* target);
// Timid people within 5 cells who see the person (who is dying) flee from it.
void scare_onlookers(Thing* person);
// A shot is aimed at the map point (map units): timid people near it flee, hostile ones react.
void alert_people_at(int32_t x, int32_t y, int32_t z, Thing* shooter);
