// Buildings in the mission view: each is queued at most once a frame, however many visited
// cells lead to it.
#pragma once

#include <cstdint>

struct Thing;

inline constexpr uint8_t kVideoScreenBuilding = 61;
inline constexpr uint8_t kRotorBuilding = 54;

// Counts the frames the view has drawn; a building drawn in this frame carries it.
extern uint32_t view_frame_number;
// The video-screen building whose film sounds play where it stands (0 = none).
extern int16_t film_screen_building;

void begin_view_frame();
bool building_drawn_this_frame(int32_t building);
// The building row of thing drawing: its objects, by its kind.
void draw_building(Thing* building);
// A building's height value, which decides whether a tall one is drawn from afar and
// see-through.
int32_t building_height(const Thing* building);
