/*
 * Holds the start-up settings with their defaults and one routine that puts the same defaults
 * back. Each default stands twice, in its definition and in the reset, so a change has to be made
 * in both.
 */
#include "shell/start_up_settings.h"

#include <cstring>

uint16_t game_type = 0;
uint16_t small_memory_mode = 0;
uint32_t game_flags = 0;
uint8_t front_end_start = 0;
uint8_t skip_menus = 0;
uint8_t rebuild_tables = 0;
uint16_t map_number = 0;
uint16_t current_mission = 0;
uint8_t cheat_flags = 0;
uint8_t replay_mode = REPLAY_OFF;
uint8_t replay_number = 0;
char temp_path[kTempPathSize] = "TEMP";
char player_name[kPlayerNameSize] = "VTROA";

void reset_start_up_settings() {
    game_type = 0;
    small_memory_mode = 0;
    game_flags = 0;
    front_end_start = 0;
    skip_menus = 0;
    rebuild_tables = 0;
    map_number = 0;
    current_mission = 0;
    cheat_flags = 0;
    replay_mode = REPLAY_OFF;
    replay_number = 0;
    // Zeroing first clears what a longer text left behind the new terminator.
    std::memset(temp_path, 0, sizeof temp_path);
    std::strcpy(temp_path, "TEMP");
    std::memset(player_name, 0, sizeof player_name);
    std::strcpy(player_name, "VTROA");
}
