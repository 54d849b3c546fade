/*
 * Holds the counts of the map sections, each starting at 1, and registers them with the world
 * store by name and address from one table. The two map data pointers are not registered there.
 */
#include "shell/map_sections.h"

#include "shell/world_state.h"

uint16_t next_quick_light = 1;
uint16_t next_full_light = 1;
uint16_t next_light_command = 1;
uint16_t next_col_vect_list = 1;
uint16_t next_col_vect = 1;
uint16_t next_walk_header = 1;
uint16_t next_walk_item = 1;
uint16_t next_col_column = 1;

uint8_t* map_things_start = nullptr;
uint8_t* map_data_end = nullptr;

void register_map_sections_world_state() {
    struct Counter {
        const char* name;
        uint16_t* value;
    };
    static constexpr Counter kCounters[] = {
        {"next_quick_light", &next_quick_light},     {"next_full_light", &next_full_light},
        {"next_light_command", &next_light_command}, {"next_col_vect_list", &next_col_vect_list},
        {"next_col_vect", &next_col_vect},           {"next_walk_header", &next_walk_header},
        {"next_walk_item", &next_walk_item},         {"next_col_column", &next_col_column},
    };
    // The size is that of the count pointed to, two bytes, not of the pointer.
    for (const Counter& c : kCounters) register_world_variable(c.name, c.value, sizeof *c.value);
}
