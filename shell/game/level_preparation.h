// Preparing a loaded level for play: resets, agents, weather, the pre-run turns.
#pragma once

void prepare_level();
