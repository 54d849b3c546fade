// Stand-in until the map loader is built: the map is noted, nothing is loaded.
#include "shell/game/map_loader.h"
#include "shell/services/start_up_settings.h"

uint16_t loaded_map_number = 0;

int32_t change_map(uint16_t map) {
    map_number = map;
    loaded_map_number = map;
    return 1;
}
