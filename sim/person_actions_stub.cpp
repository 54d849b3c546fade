// Stand-in until weapon choice, speed and the person's other small operations are built: a
// person keeps its animation kind and its speed, never runs, never chooses a weapon, and
// every point lies in every command's area. A weapon reaches its table range in whole cells;
// nobody is alerted by a shot at a point; a mood is kept within the person's reserve.
#include "sim/person_actions.h"

#include "shell/services/thing_records.h"
#include "sim/weapon_table.h"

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

void stop_weapon_sound(Thing*, int32_t) {}

int32_t get_weapon_range(Thing* person) {
    return int32_t{weapon_range_cells(person->current_weapon)} * 256;
}

void alert_people_at(int32_t, int32_t, int32_t, Thing*) {}

int16_t clamp_mood(Thing* person, int32_t level) {
    if (person == nullptr || person->reserve_max <= 0) return 0;
    const int32_t limit = int32_t{person->reserve} * 88 / person->reserve_max;
    const int32_t bound = limit < 0 ? -limit : limit;
    return static_cast<int16_t>(level > bound ? bound : (level < -bound ? -bound : level));
}
