// The 2D screen state shared by all of the screen and drawing code, and read by the 3D
// view, the mission interface and the front end.
#pragma once

#include <cstdint>

struct DrawWindow {
    int32_t x, y, width, height;  // pixels inside the back buffer
    uint8_t* origin;              // the pixel at (x, y)
};

enum DrawFlags : uint16_t {
    DRAW_FLIP_X = 0x0001,
    DRAW_FLIP_Y = 0x0002,
    DRAW_GHOST = 0x0004,
    DRAW_GHOST_REVERSED = 0x0008,
    DRAW_OUTLINE = 0x0010,
    DRAW_TEXT_LEFT = 0x0020,
    DRAW_ONE_COLOUR = 0x0040,
    DRAW_TEXT_RIGHT = 0x0080,
    DRAW_TEXT_CENTRE = 0x0100,
    DRAW_TEXT_JUSTIFY = 0x0200,
    DRAW_TEXT_UNDERLINE = 0x0400,
    DRAW_REMAP = 0x0800,
};

inline constexpr int32_t kBackBufferBytes = 640 * 481;

extern uint8_t* physical_screen;  // video memory (the window at 0xA0000) once a mode is set
extern uint8_t* back_buffer;      // kBackBufferBytes, from the load list's "*W_SCREEN"
extern uint8_t* ghost_table;      // the 256 x 256 translucency table
extern uint8_t* fade_table;       // 64 x 256 shade table of the remapped scaled sprite
extern int32_t screen_width, screen_height;
extern int32_t buffer_width, buffer_height;  // buffer_width is also the row pitch
extern DrawWindow draw_window;
extern uint16_t draw_flags;
extern uint8_t draw_colour;
