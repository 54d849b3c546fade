// Stand-in until the road network is built: no roads are prepared.
#include "nav/road_network.h"

void prepare_traffic_nodes() {}
void set_road_link_cost(Thing*) {}
void init_vehicle_drive(Thing*) {}
