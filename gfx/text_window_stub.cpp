// Stand-in until the text drawing is built.
#include "gfx/text_window.h"

void set_text_window(int32_t, int32_t, int32_t, int32_t) {}
