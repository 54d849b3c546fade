// The mission's 3D city view.
#pragma once

// One frame of the mission view: zoom, camera, the ground point under the pointer, the world.
void draw_mission_view();
