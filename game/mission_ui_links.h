// Fills the mission interface's calls into the sound, the screen, the front end's texts and
// the start of a mission.
#pragma once

void connect_mission_ui();
