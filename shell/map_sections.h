// The counts of the map file's sections that neither the world store nor the road network
// (next_traffic) keeps, and where
// the map's own data end in the buffer it was loaded into. Each count is one past the last
// record the map uses; the records behind it up to the section's capacity are spare.
#pragma once

#include <cstdint>

extern uint16_t next_quick_light;
extern uint16_t next_full_light;
extern uint16_t next_light_command;
extern uint16_t next_col_vect_list;
extern uint16_t next_col_vect;
extern uint16_t next_walk_header;
extern uint16_t next_walk_item;
extern uint16_t next_col_column;

// Where the map's scenery and building records began in the loaded map (the level's
// commands are placed there), and the first byte after the map's data, at least the room of
// the commands past map_things_start. Null while no map is loaded.
extern uint8_t* map_things_start;
extern uint8_t* map_data_end;

void register_map_sections_world_state();
