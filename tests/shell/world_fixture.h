// A fresh world for the tests of the world services: the level arrays laid out in a main
// buffer of the default size, an empty flat map, reset pools, empty 3D store and default hooks.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "shell/services/level_arrays.h"
#include "shell/services/map_grid.h"
#include "shell/services/matrices.h"
#include "shell/services/random.h"
#include "shell/services/surface_normals.h"
#include "shell/services/thing_creators.h"
#include "shell/services/thing_pools.h"
#include "shell/services/world_hooks.h"
#include "shell/services/world_objects.h"
#include "shell/services/world_store_snapshots.h"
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
