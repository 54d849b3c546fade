/*
 * Queues the unchanging parts of an info box, then saves the box's area and sets kContentFixed,
 * which its caller can test to avoid queuing them again.
 */
#include "frontend/screens/info_box_frame.h"

#include "frontend/fe_text.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "gfx/screen_state.h"

void draw_info_box_frame(MenuTextBox& box, const InfoBoxFrame& frame) {
    draw_flags = DRAW_GHOST;
    for (const InfoBoxFrame::Strip& strip : frame.strips)
        add_menu_draw_box(box.x + 4, box.y + strip.y, box.w - 8, strip.h, kShadeColour);
    draw_flags = 0;
    use_font(FONT_3);
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 8, box.h - 8);
    for (int i = 0; i < frame.label_count; ++i)
        add_menu_draw_text(0, frame.label_rows[i], game_text(frame.first_label + i), 0);
    // With first_bar_y 166 the two rows lie 166 and 191 below the box's top.
    for (int row = 0; row < frame.bar_rows; ++row)
        for (int s = 0; s < 8; ++s)
            add_menu_draw_box(box.x + 8 + 24 * s,
                              box.y + frame.first_bar_y + kRatingBarRowGap * row, 22, 7,
                              frame.bar_colours[row]);
    // The save comes last so that it takes in the strips, labels and bars.
    add_menu_draw_save(box.x, box.y, box.w, box.h);
    box.state |= kContentFixed;
}
