// Registers every subsystem's part of the shared world in the one world-state registry, so
// that a reset, a snapshot or a digest covers the whole world.
#pragma once

void register_world_state();
