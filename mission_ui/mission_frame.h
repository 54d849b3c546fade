// The local player's mission input, once a frame.
#pragma once

void update_mission_frame();
