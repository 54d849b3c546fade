// The road network's level-start work and the placing of vehicles on it.
#pragma once

struct Thing;

// Classifies the road nodes and lists the sources, once the map and level are loaded.
void prepare_traffic_nodes();
// The cost of crossing the bridge chain that a building of kind 21 belongs to.
void set_road_link_cost(Thing* building);
// Puts a road vehicle on its segment of the network.
void init_vehicle_drive(Thing* vehicle);
