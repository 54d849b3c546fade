// Shared set-up for the road tests: a node array built by hand, a Thing pool, an empty map
// grid and one world object whose radius the vehicle set-up reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "nav/traffic_nodes.h"
#include "shell/map_grid.h"
#include "shell/thing_records.h"
#include "shell/world_store_records.h"

class RoadTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A new used node at (x, z) map units; returns its index.
    int32_t add_node(int32_t x, int32_t z, uint16_t flags = 0);
    TrafficNode& node(int32_t index) { return nodes[size_t(index)]; }
    // A link from `from` to node `to` in the first free slot; returns the slot.
    int32_t link(int32_t from, int32_t to, uint8_t kind = 0);
    void link_in_slot(int32_t from, int32_t slot, int32_t to, uint8_t kind = 0);
    // Nodes first .. first + count - 1 along x, `spacing` apart, each linked to the next.
    int32_t add_line(int32_t count, int32_t x, int32_t z, int32_t spacing);

    Thing& thing(int32_t index) { return pool[size_t(index)]; }
    // A vehicle of the given model standing at (x, z) map units, on its cell's list.
    Thing& add_vehicle(int32_t index, uint8_t model, int32_t x, int32_t z);
    // A bridge piece (building kind 21) at (x, z) map units whose end lies (7 dx, 7 dz) away.
    Thing& add_bridge_piece(int32_t index, int32_t x, int32_t z, int8_t dx, int8_t dz);

    // World object 1 gets one point at (half_width, 0, 0): its radius is half_width x 170/256.
    void give_object_radius(int16_t half_width);

    std::vector<TrafficNode> nodes;
    std::vector<Thing> pool;
    std::vector<SimpleThing> simple_pool;
    std::vector<MapCell> cells;
    std::vector<WorldObject> world_objects;
    std::vector<ObjectPoint> points;
};
