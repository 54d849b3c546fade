// Stand-in until the simulation's person statistics are built: people keep the fields their
// creator set and stand still; their animations are the kinds' own.
#include "shell/services/world_hooks.h"
#include "sim/person_animations.h"
#include "sim/person_stats.h"

void init_person(Thing*) {}

void set_person_stats(Thing*, uint8_t) {}

int16_t person_kind_speed(uint8_t) {
    return 0;
}

uint16_t person_anim_start(uint8_t kind, uint8_t anim_kind) {
    return person_animation(kind, anim_kind);
}

void install_person_stats_hooks() {
    world_service_hooks.init_person = init_person;
    world_service_hooks.person_kind_speed = person_kind_speed;
    world_service_hooks.person_anim_start = person_anim_start;
}
