// Person statistics of the simulation as the world services call them when they create
// people: a new person's stats from its kind and mods, the kinds' speeds and first animations.
#pragma once

#include <cstdint>

struct Thing;

// Radius, health (32000 at body level 4), shield, energy, reserve and animation of a person.
void init_person(Thing* person);
int16_t person_kind_speed(uint8_t kind);
// The vital statistics of a person from the given kind's row and the person's own mods (the
// hard-as-agent command's and the network agents' statistics).
void set_person_stats(Thing* person, uint8_t kind);
// The first animation number of a person kind's animation kind.
uint16_t person_anim_start(uint8_t kind, uint8_t anim_kind);

// Fills the world services' hooks with the calls above; start-up calls it once.
void install_person_stats_hooks();
