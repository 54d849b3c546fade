// The fixed part of the shop screens' info boxes (cybernetics and equipment): shaded strips,
// the labels of the ratings, and the rows of empty rating bars the selection then fills.
#pragma once

#include <cstdint>

#include "frontend/widget_types.h"

struct InfoBoxFrame {
    struct Strip {
        int32_t y;  // from the box's top
        int32_t h;
    };
    Strip strips[2];
    uint16_t first_label;  // game text of the first label; the others follow it
    int label_count;
    int32_t label_rows[4];  // in the box's text window
    int bar_rows;
    int32_t first_bar_y;     // from the box's top
    uint8_t bar_colours[3];  // of each row's empty bars
};

// Rows of rating bars lie this far apart; a row holds 8 bars.
inline constexpr int32_t kRatingBarRowGap = 25;

// Draws the frame into the box once and marks its content fixed.
void draw_info_box_frame(MenuTextBox& box, const InfoBoxFrame& frame);
