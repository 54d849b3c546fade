// Stand-in until the text drawing is built.
#include "gfx/text_window.h"

int32_t set_text_window(int32_t, int32_t, int32_t, int32_t) {
    return 1;
}
