/*
 * Defines the globals that the mode setting, presenting and drawing code share, with the table of
 * screen modes. Everything starts out null, zero or invalid, and the callers test for that:
 * presenting refuses to copy without its buffers and sizes, and restoring refuses while no mode is
 * set. set_video_mode fills in most of the screen values, and the probe fills in the table's
 * available flags.
 */
#include "gfx/screen_state.h"

// set_video_mode points this at the video window; it does not supply back_buffer, which must be
// set separately before anything can be presented.
uint8_t* physical_screen = nullptr;
uint8_t* back_buffer = nullptr;
uint8_t* ghost_table = nullptr;
uint8_t* fade_table = nullptr;
int32_t screen_width = 0, screen_height = 0;
int32_t buffer_width = 0, buffer_height = 0;
DrawWindow draw_window = {0, 0, 0, 0, nullptr};
uint16_t draw_flags = 0;
uint8_t draw_colour = 0;

namespace {

// A row with its name padded, as the table lists them, by a tab and blanks.
constexpr ScreenModeInfo mode_row(const char* name, uint16_t width, uint16_t height, uint16_t bits,
                                  int32_t number) {
    // available starts at 0, so a row cannot be set until the probe marks it.
    ScreenModeInfo row{width, height, bits, 0, number, {}};
    int i = 0;
    // Stopping at 22 characters leaves room for the tab and the final zero. MODE_320_200_8 fills 0
    // to 13, the tab goes to 14, blanks run to 22, and 23 stays zero from the initialiser.
    for (; name[i] != 0 && i < 22; ++i) row.name[i] = name[i];
    row.name[i++] = '\t';
    while (i < 23) row.name[i++] = ' ';
    return row;
}

}  // namespace

// The name becomes text only and does not place the row: rows must stand in the order of the
// ScreenMode values, which index the table directly.
#define MODE_ROW(name, w, h, bits, number) mode_row(#name, w, h, bits, number)

// The 1200 of the three 1280 x 1024 rows is as the table has always held it.
ScreenModeInfo screen_modes[kScreenModeRows] = {
    MODE_ROW(MODE_INVALID, 0, 0, 0, 0),
    MODE_ROW(MODE_320_200_8, 320, 200, 8, 0x13),
    MODE_ROW(MODE_320_200_16, 320, 200, 16, 0),
    MODE_ROW(MODE_320_200_24, 320, 200, 24, 0),
    MODE_ROW(MODE_320_240_8, 320, 240, 8, 0),
    MODE_ROW(MODE_320_240_16, 320, 240, 16, 0),
    MODE_ROW(MODE_320_240_24, 320, 240, 24, 0),
    MODE_ROW(MODE_512_384_8, 512, 384, 8, 0),
    MODE_ROW(MODE_512_384_16, 512, 384, 16, 0),
    MODE_ROW(MODE_512_384_24, 512, 384, 24, 0),
    MODE_ROW(MODE_640_400_8, 640, 400, 8, 0x100),
    MODE_ROW(MODE_640_400_16, 640, 400, 16, 0),
    MODE_ROW(MODE_640_400_24, 640, 400, 24, 0),
    MODE_ROW(MODE_640_480_8, 640, 480, 8, 0x101),
    MODE_ROW(MODE_640_480_16, 640, 480, 16, 0),
    MODE_ROW(MODE_640_480_24, 640, 480, 24, 0),
    MODE_ROW(MODE_800_600_8, 800, 600, 8, 0x103),
    MODE_ROW(MODE_800_600_16, 800, 600, 16, 0),
    MODE_ROW(MODE_800_600_24, 800, 600, 24, 0),
    MODE_ROW(MODE_1024_768_8, 1024, 768, 8, 0x105),
    MODE_ROW(MODE_1024_768_16, 1024, 768, 16, 0),
    MODE_ROW(MODE_1024_768_24, 1024, 768, 24, 0),
    MODE_ROW(MODE_1280_1024_8, 1200, 1024, 8, 0x107),
    MODE_ROW(MODE_1280_1024_16, 1200, 1024, 16, 0),
    MODE_ROW(MODE_1280_1024_24, 1200, 1024, 24, 0),
    MODE_ROW(MODE_1600_1200_8, 1600, 1200, 8, 0),
    MODE_ROW(MODE_1600_1200_16, 1600, 1200, 16, 0),
    MODE_ROW(MODE_1600_1200_24, 1600, 1200, 24, 0),
    MODE_ROW(MODE_INVALID, 0, 0, 0, 0),
};

#undef MODE_ROW

uint16_t screen_mode = MODE_INVALID;
uint16_t saved_bios_mode = 0;
uint8_t banked_video = 0;
int32_t screen_mode_set = 0;
// Set after the first probe, so the adapter is not asked again on every availability check.
int32_t screen_modes_probed = 0;

uint8_t* vbe_info_buffer = nullptr;
uint16_t bank_granularity = 0;
uint16_t current_bank = 0;
uint16_t mode_bytes_per_line = 0, mode_x_resolution = 0, mode_y_resolution = 0;
