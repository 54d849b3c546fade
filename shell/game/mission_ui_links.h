// Fills in the calls of the world and the 3D view that the mission interface serves, and the
// mission interface's calls into sound and the front end's records.
#pragma once

void install_mission_ui_hooks();
