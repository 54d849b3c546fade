// The control bytes that may stand inside a text: each toggles a bit of draw_flags, except
// the tab, the new line and the colour byte (whose following byte becomes draw_colour).
#pragma once

#include <cstdint>

#include "gfx/screen_state.h"

inline constexpr uint8_t kTextTab = 9;
inline constexpr uint8_t kTextNewLine = 10;
inline constexpr uint8_t kTextColour = 14;

// The flag a control byte toggles, or 0.
inline uint16_t text_code_flag(uint8_t code) {
    switch (code) {
        case 1:
            return DRAW_GHOST;
        case 2:
            return DRAW_GHOST_REVERSED;
        case 3:
            return DRAW_OUTLINE;
        case 4:
            return DRAW_FLIP_X;
        case 5:
            return DRAW_FLIP_Y;
        case 6:
            return DRAW_TEXT_LEFT;
        case 7:
            return DRAW_TEXT_RIGHT;
        case 8:
            return DRAW_TEXT_CENTRE;
        case 11:
            return DRAW_TEXT_UNDERLINE;
        case 12:
            return DRAW_ONE_COLOUR;
        default:
            return 0;
    }
}

// The alignment toggles act while a text is laid out, the others while it is drawn.
inline bool is_alignment_code(uint8_t code) {
    return code >= 6 && code <= 8;
}
