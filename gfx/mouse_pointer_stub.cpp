// Stand-in until the mouse driver and pointer are built.
#include "gfx/mouse_pointer.h"

int32_t pointer_busy = 0;

int32_t hide_pointer_in_buffer() {
    return 1;
}
int32_t restore_pointer_in_buffer() {
    return 1;
}
