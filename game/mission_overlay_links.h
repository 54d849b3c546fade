// Fills in the calls of the world and the 3D view that the mission screen's panel, scanner,
// ticker and overlays serve, and their calls into sound and the front end's records.
#pragma once

void connect_mission_overlays();
