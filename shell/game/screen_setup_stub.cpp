// Stand-in until screen set-up is built: only the mode is recorded.
#include "gfx/screen_modes.h"
#include "gfx/screen_state.h"
#include "shell/game/screen_setup.h"

int32_t setup_screen_mode(uint16_t mode) {
    screen_mode = mode;
    return 1;
}
