// A fresh world for the tests of the world services: the level arrays laid out in a main
// buffer of the default size, an empty flat map, reset pools, empty 3D store and default hooks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/matrices.h"
#include "shell/random.h"
#include "shell/surface_normals.h"
#include "shell/thing_creators.h"
#include "shell/thing_pools.h"
#include "shell/world_hooks.h"
#include "shell/world_objects.h"
#include "shell/world_store_snapshots.h"
#include "tests/fixtures/level_arrays_layout.h"
#include "tests/fixtures/world_counters.h"

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fixtures::lay_out_default_level_arrays(buffer_));
        reset_world_service_hooks();
        reset_thing_pools();
        fixtures::reset_world_counters();
        discard_world_store_snapshot();  // an earlier test's load snapshot is not this world's
    }

    void TearDown() override {
        discard_world_store_snapshot();
        reset_world_service_hooks();
        reset_memory_arena_table();
    }

    // World units of the middle of a cell.
    static int32_t cell_centre(int32_t cell) { return cell * 65536 + 32768; }

    std::vector<uint8_t> buffer_;
};
