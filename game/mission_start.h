// Starting the current mission: the one way into a mission for start-up, the front end and
// the restarts.
#pragma once

#include <cstdint>

// What starting a mission calls outside this module; tests replace the entries to watch it.
struct MissionStartCalls {
    int32_t (*change_map)(uint16_t map);
    int32_t (*load_level)(int32_t level);
    void (*prepare_level)();
};
extern MissionStartCalls mission_start_calls;

// Starts current_mission: its map when that is not the one loaded, its level (the
// alternative one when asked for and the mission has one), then the level's preparation;
// the mission view comes next. Returns 1, or 0 when current_mission names no mission or its
// map or level cannot be loaded (named with the reason); the display state is then left as
// it was, so that the caller stays where the mission was started from.
int32_t start_mission(uint8_t use_alternative_level);
// The same for a mission started again, or the next of its chain, in a game already running:
// the game keeps its type. A mission the front end launched (type 0) would otherwise count
// from then on as started directly, which fields the level's own squad in place of the one
// the front end equipped, in this mission and every later one of the campaign.
// The level's pre-run turns run with level_running as the caller leaves it: a game started
// directly stops the level first, as its first start had it; the front end's games keep it
// running, as their launch prepared it.
int32_t start_mission_again(uint8_t use_alternative_level);
// The mission being played started again from its level's start: what the game given up left
// where a level's start would leave it goes, the map is read again and its border faded, and
// the mission starts again on its restart level (start_mission_again). The player's restart
// and the restart of a network game whose stations' worlds parted both end with it.
int32_t restart_current_mission();
