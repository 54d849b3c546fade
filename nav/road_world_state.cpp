#include "nav/road_world_state.h"

#include "nav/node_exits.h"
#include "nav/road_heap.h"
#include "nav/road_network.h"
#include "nav/road_search.h"
#include "nav/road_segments.h"
#include "nav/traffic_nodes.h"
#include "shell/world_state.h"

void register_road_world_state() {
    register_world_variable("next_traffic", &next_traffic, sizeof next_traffic);
    // The lists are filled up to their new counts, and the heap and the nearest nodes are
    // written by the searches as they go: what lies past keeps the earlier game's.
    register_world_variable("source_nodes", &source_nodes, sizeof source_nodes, nullptr,
                            LevelStart::kLeavesSome);
    register_world_variable("follower_sources", &follower_sources, sizeof follower_sources, nullptr,
                            LevelStart::kLeavesSome);
    register_world_variable(
        "road_heap", &road_heap, sizeof road_heap,
        [](std::span<uint8_t>) {
            road_heap = {};
            init_road_heap();
        },
        LevelStart::kLeavesSome);
    register_world_variable("road_route_nodes", &road_route_nodes, sizeof road_route_nodes,
                            [](std::span<uint8_t>) { clear_road_route_nodes(); });
    register_world_variable("nearest_road_nodes", &nearest_road_nodes, sizeof nearest_road_nodes,
                            nullptr, LevelStart::kLeavesSome);
    register_world_variable("exit_seed", &exit_seed, sizeof exit_seed,
                            [](std::span<uint8_t>) { reset_exit_seed(); });
}
