// Calls that navigation makes into the simulation, the 3D view, the mission interface and
// the screen. The higher libraries fill these in at start-up; until then each does the
// least that lets navigation run (walls nowhere, lines never clear, nothing drawn).
#pragma once

#include <cstdint>

struct Thing;

struct NavigationHooks {
    // 0 when a collision vector lies along the segment (map units), else 1.
    int32_t (*check_col_vect_clear)(int32_t x1, int32_t z1, int32_t x2, int32_t z2);
    // 42 when the straight line (map units) is clear; the last clear point is written out.
    int32_t (*trace_flyable_line)(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t* last_x,
                                  int32_t* last_z);
    int32_t (*trace_drivable_line)(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t* last_x,
                                   int32_t* last_z);
    // 1 when the map point lies in the area of the Command.
    int32_t (*point_in_command_area)(uint16_t command, int32_t x, int32_t z);
    void (*make_person_run)(Thing& person);
    // Four 2-bit walk kinds of a ground texture.
    uint8_t (*texture_walk_kind)(uint16_t texture);

    // Developer displays.
    void (*draw_world_line)(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                            uint8_t colour);
    void (*draw_world_arrow)(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                             uint8_t colour);
    void (*draw_box)(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour);
    int32_t (*screen_mode)();
    uint8_t (*shift_state)();
    bool (*developer_bars)();  // the developer bars option of the game flags
    uint8_t (*colour_red)();
    uint8_t (*colour_green)();
    uint8_t (*colour_blue)();
};

extern NavigationHooks nav_hooks;
// Puts every hook back to its stand-in.
void reset_navigation_hooks();
