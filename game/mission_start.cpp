#include "game/mission_start.h"

#include <cstdio>

#include "game/level_loader.h"
#include "game/level_preparation.h"
#include "game/map_loader.h"
#include "shell/frame_state.h"
#include "shell/level_state.h"
#include "shell/missions.h"
#include "shell/start_up_settings.h"
#include "shell/world_state.h"

MissionStartCalls mission_start_calls = {
    .change_map = change_map,
    .load_level = load_level,
    .prepare_level = [] { prepare_level(); },
};

namespace {

int32_t refuse(uint16_t mission) {
    std::fprintf(stderr, "game: mission %u cannot start.\n", static_cast<unsigned>(mission));
    return 0;
}

// A game's first start names the game a direct one unless it has a type, and stops the level:
// no level has run before it. A start again keeps both as the caller has them.
int32_t start_mission_of_type(uint8_t use_alternative_level, bool first_start) {
    // The number may come from the command line: a mission that does not exist is refused
    // and the game stays where it is.
    if (!missions || current_mission == 0 || current_mission >= mission_count ||
        is_empty_mission(missions[current_mission])) {
        std::fprintf(stderr, "game: there is no mission %u\n",
                     static_cast<unsigned>(current_mission));
        return 0;
    }
    const Mission& mission = missions[current_mission];
    if (first_start) level_running = 0;
    // Compared with the map actually loaded: map_number may already name the mission's map
    // (-m sets it) while no map file has been read.
    // A map or level that cannot be loaded has been named with its reason: the mission does
    // not start, and the game stays where it was.
    if (mission.map != loaded_map_number && mission_start_calls.change_map(mission.map) != 1)
        return refuse(current_mission);
    const uint8_t level = use_alternative_level && mission.alternative_level
                              ? mission.alternative_level
                              : mission.level;
    // A mission without a level loads none, and its map is filled with wanderers at the
    // start: that needs the level number of a game played before gone.
    if (level == 0) level_number = 0;
    if (mission_start_calls.load_level(-static_cast<int32_t>(level)) < 0)
        return refuse(current_mission);
    if (first_start && game_type == 0) game_type = kGameTypeDirect;
    mission_start_calls.prepare_level();
    level_running = 1;
    display_state = DISPLAY_STATE_MISSION;
    return 1;
}
}  // namespace

int32_t start_mission(uint8_t use_alternative_level) {
    return start_mission_of_type(use_alternative_level, true);
}

int32_t start_mission_again(uint8_t use_alternative_level) {
    return start_mission_of_type(use_alternative_level, false);
}

int32_t restart_current_mission() {
    // The world given up leaves nothing behind where the level's start would leave it (a
    // follower on the list of the persuaded, past its count): the mission starts again as it
    // starts in a program just started.
    reset_blocks_level_starts_leave();
    if (missions != nullptr && current_mission < mission_count)
        mission_start_calls.change_map(missions[current_mission].map);
    fade_loaded_map_border();
    return start_mission_again(1);
}
