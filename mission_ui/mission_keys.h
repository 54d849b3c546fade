// The keys of a mission: the global keys (screenshots, squad set-ups, brightness, developer
// toggles, pause, volumes, restart), the agent and weapon keys, and the view keys.
#pragma once

#include <cstdint>

inline constexpr uint8_t kMissionKeysQuit = 255;  // the pause panel was left by quitting
// The seed every station's generator restarts from when a mission starts again.
inline constexpr uint32_t kRestartSeed = 0xD15C1234;

extern int32_t frame_delay;  // busy work of every frame, for developer slow motion

// 0 when no order was written (the channel pass then runs), 1 when one was, 255 when the
// player quit the mission from the pause panel.
uint8_t handle_mission_keys();
// 1 when a weapon key wrote an order.
uint8_t handle_weapon_keys();
void handle_view_mode_keys();
// The panel, the people's sprites, the scanner's window and the view's size of the mission for
// the screen mode in use, as switching to that mode with F8 sets them.
void lay_out_mission_for_screen();
// The Collatz busy work of frame_delay (the number of steps it took).
uint32_t run_frame_delay(int32_t delay);
