// Stand-in until the FLI player is built: no animation plays.
#include "audio/fli_player.h"

void open_fli_animation(int32_t) {}
void reset_fli_slots() {}
