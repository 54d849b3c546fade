// Road cars driving the road network: towards one node (or across one bridge) at a time,
// taking the next link of a planned route or a random exit, taking turns at junctions by
// reserving nodes, waiting at crossings, opening doors, tilting over bridges, and reappearing
// at a source node when a wandering car reaches an exit node.
#pragma once

#include <cstdint>

struct Thing;

// One turn of driving towards the next node.
void drive_road_car(Thing* car);
// At a node: the next link of the planned route, or the final link to the stop point.
void take_route_link(Thing* car);
// Keeps a car on a node link down on the road.
void follow_road_ground(Thing* car);
// Gives up every node the car holds (ahead, previous, older), and its wish to reserve.
void release_node_reservations(Thing* car);
// Gives up the node ahead and the previous node.
void release_near_node_reservations(Thing* car);

// Level start: the cars' holds of an earlier level on the same map are forgotten (the door
// buildings that door nodes name, and the node followers' chains, are kept).
void clear_car_node_holds();

// The car's previous node (a node ref) and the slot of the link it drives, kept in its route
// word.
int16_t previous_node(const Thing& car);
void set_previous_node(Thing& car, int16_t node_ref);
void set_link_slot(Thing& car, uint32_t slot);
