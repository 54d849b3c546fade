// Calls from the data-file loaders up into the front end, which is built above them. The
// front end fills in its entries at start-up; until then each does nothing.
#pragma once

#include <cstdint>

struct DataFileHooks {
    // Resets the hidden bonus game with its trigger rectangle in map cells (x0 <= x1,
    // z0 <= z1) and the area it draws into (null when there is no such texture page).
    void (*reset_bonus_game)(uint8_t x0, uint8_t z0, uint8_t x1, uint8_t z1, uint8_t* area);
    // Clears the statistics of every mission for a new campaign.
    void (*clear_mission_stats)();
};

extern DataFileHooks data_file_hooks;

// Puts every entry back to its default.
void reset_data_file_hooks();
