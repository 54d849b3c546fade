// Stand-in until weapon choice, speed and the person's other small operations are built: a
// person keeps its animation kind and its speed, never runs, never chooses a weapon, and
// every point lies in every command's area.
#include "sim/person_actions.h"

#include "shell/services/thing_records.h"

uint8_t get_weapon_anim_kind(Thing* person, int32_t) {
    return person->anim_kind;
}

int16_t get_person_speed(Thing* person) {
    return person->speed;
}

void make_person_walk(Thing*) {}

void make_person_run(Thing*) {}

int32_t point_in_command_area(uint16_t, int32_t, int32_t) {
    return 1;
}

int32_t choose_best_weapon(Thing*, int32_t) {
    return 0;
}

void ensure_weapon_drawn(Thing*) {}

void stop_person_weapon_sounds(Thing*) {}
