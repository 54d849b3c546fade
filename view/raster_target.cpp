/*
 * Keeps the drawing target in globals: the setters change them, drawing code reads them directly,
 * and poly_target_usable tells whether a screen with a positive size is set.
 */
#include "view/raster_target.h"

#include "gfx/screen_state.h"

uint8_t* poly_screen = nullptr;
uint8_t* poly_texture = nullptr;
int32_t poly_screen_stride = 0;
int32_t poly_screen_width = 0;
int32_t poly_screen_height = 0;
const uint8_t* poly_colour_tables = nullptr;

void set_poly_target(uint8_t* buffer, uint8_t* texture_page, int32_t stride, int32_t width,
                     int32_t height) {
    if (stride) poly_screen_stride = stride;
    if (buffer) poly_screen = buffer;
    if (texture_page) poly_texture = texture_page;
    if (width) poly_screen_width = width;
    if (height) poly_screen_height = height;
}

void aim_poly_target_at_back_buffer(uint8_t* texture_page) {
    set_poly_target(back_buffer, texture_page, screen_width, screen_width, screen_height);
}

void set_poly_colour_tables(const uint8_t* shade_then_translucency) {
    poly_colour_tables = shade_then_translucency;
}

// The stride, texture page and colour tables are not tested, so they may still be unset when this
// returns true.
bool poly_target_usable() {
    return poly_screen != nullptr && poly_screen_width > 0 && poly_screen_height > 0;
}
