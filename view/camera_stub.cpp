// Stand-in until the view camera is built.
#include "view/camera.h"

#include "shell/services/start_up_settings.h"

uint8_t view_mode = kViewModePerspective;

// The view draws the world and lets its things be updated, as the camera's start-up does.
void init_view() {
    game_flags |= GAME_FLAG_WORLD_DRAWN | GAME_FLAG_THINGS_UPDATED | GAME_FLAG_OVERLAYS;
}
