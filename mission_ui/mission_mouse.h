// The mouse in a mission: clicks in the view walk, run, fire and use; clicks on the agent
// panel and the scanner select agents, set moods, open the weapon menus and order moves. Every
// order goes into the local packet through the active channel's writer.
#pragma once

#include <cstdint>

inline constexpr int32_t kPointerShapeKeys = 8;  // the plain arrow of the keys and the menus
inline constexpr int32_t kPointerShapes = 9;     // the pointer bank's records the game sets

// 1 when an order was written or the click was taken.
uint8_t handle_mission_mouse();
uint8_t handle_panel_click();
uint8_t handle_panel_mode_input();
// The pointer's sprite and hot spot.
void set_mouse_pointer_shape(int32_t shape);
// True in the display states of a mission (its view, or the world running undrawn).
bool in_mission_display();
// The looping mood sound of the mood controls, unless it plays already.
void start_mood_sound();
// The pointer on the 640-wide scale of the panel (doubled at 320 x 200).
int32_t panel_pointer_x();
int32_t panel_pointer_y();
