// Node-following vehicles: slow vehicles that steer smoothly from node to node of their
// own sub-network (nodes with NODE_FOLLOWER), along a prepared chain or by random exits,
// reserving the node they head for, waiting at stop nodes and reappearing at a follower
// source when they reach a dead end.
#pragma once

struct Thing;

// One turn of a node follower: steering, node changes, waits, speed and the move.
void steer_road_vehicle(Thing& vehicle);
