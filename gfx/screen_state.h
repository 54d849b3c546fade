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

// The screen modes: a ScreenMode is the index of a row of screen_modes.
enum ScreenMode : uint16_t {
    MODE_INVALID = 0,
    MODE_320_200_8 = 1,
    MODE_320_200_16 = 2,
    MODE_320_200_24 = 3,
    MODE_320_240_8 = 4,
    MODE_320_240_16 = 5,
    MODE_320_240_24 = 6,
    MODE_512_384_8 = 7,
    MODE_512_384_16 = 8,
    MODE_512_384_24 = 9,
    MODE_640_400_8 = 10,
    MODE_640_400_16 = 11,
    MODE_640_400_24 = 12,
    MODE_640_480_8 = 13,
    MODE_640_480_16 = 14,
    MODE_640_480_24 = 15,
    MODE_800_600_8 = 16,
    MODE_800_600_16 = 17,
    MODE_800_600_24 = 18,
    MODE_1024_768_8 = 19,
    MODE_1024_768_16 = 20,
    MODE_1024_768_24 = 21,
    MODE_1280_1024_8 = 22,
    MODE_1280_1024_16 = 23,
    MODE_1280_1024_24 = 24,
    MODE_1600_1200_8 = 25,
    MODE_1600_1200_16 = 26,
    MODE_1600_1200_24 = 27,
};

struct ScreenModeInfo {
    uint16_t width, height, bits_per_pixel;
    int32_t available;    // 0 or 1, filled in when the modes are probed
    int32_t mode_number;  // below 0x100 a BIOS mode, 0x100 and above a VESA mode, 0 none
    char name[24];
};

// 29 rows; the last one, with width 0, ends the probe of the VESA modes.
inline constexpr int32_t kScreenModeRows = 29;
extern ScreenModeInfo screen_modes[kScreenModeRows];

extern uint16_t screen_mode;      // the ScreenMode set

// The mission's interface lays itself out in two sizes: 320 x 200 and 640 x 480.
inline bool low_screen() {
    return screen_mode == MODE_320_200_8;
}
extern uint16_t saved_bios_mode;  // the BIOS mode found before the first change; 0 = not yet
extern uint8_t banked_video;      // 1 while a VESA mode is set
extern int32_t screen_mode_set;   // 1 between set_video_mode and restore_video_mode
extern int32_t screen_modes_probed;

// VESA state. vbe_info_buffer is 256 bytes of conventional memory (the load list's "*VESA")
// that both information blocks are read into.
extern uint8_t* vbe_info_buffer;
extern uint16_t bank_granularity;  // window granularity in KB
extern uint16_t current_bank;      // the 64 KB bank the window shows
extern uint16_t mode_bytes_per_line, mode_x_resolution, mode_y_resolution;
