// The road network's part of the shared world.
#pragma once

// Registers the road globals (the node count, the source lists, the search's scratch and
// the exit generator) with the world state. The node array itself is a level array and is
// registered with them.
void register_road_world_state();
