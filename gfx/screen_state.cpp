#include "gfx/screen_state.h"

uint8_t* physical_screen = nullptr;
uint8_t* back_buffer = nullptr;
uint8_t* ghost_table = nullptr;
uint8_t* fade_table = nullptr;
int32_t screen_width = 0, screen_height = 0;
int32_t buffer_width = 0, buffer_height = 0;
DrawWindow draw_window = {0, 0, 0, 0, nullptr};
uint16_t draw_flags = 0;
uint8_t draw_colour = 0;
