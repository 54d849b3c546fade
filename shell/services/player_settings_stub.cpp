// Stand-in until the settings file and recordings are built.
#include "shell/services/player_settings.h"

uint8_t cd_music_track = 2;
int8_t panel_style = -2;
uint8_t anim_sprite_bank = 0;
uint16_t pad_assignments[kPadAssignmentCount] = {0, 1, 2,  64, 128, 4, 8, 32, 0, 0, 0, 0,
                                                 0, 0, 15, 16, 0,   0, 0, 0,  0, 0, 0, 0};

int32_t stop_recording() {
    return 1;
}
