// The capital a text character is drawn with in the game's fonts, which hold capitals only
// (and the accented capitals of code page 850).
#pragma once

#include <cstdint>

uint8_t upcase_font_char(uint8_t c);
