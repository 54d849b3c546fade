#include "view/ground_pass.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/colour_tables.h"
#include "tests/view/view_world_fixture.h"
#include "view/poly_mode.h"
#include "view/scene_walk.h"

namespace {

class GroundPassTest : public ViewWorldTest {
  protected:
    void SetUp() override {
        ViewWorldTest::SetUp();
        // A small drawn area round the corner of cell (64, 64), eight pixels a cell.
        look_down_at(kMiddle, kMiddle, 64);
        view_cells_x = view_cells_z = 4;
    }
    // The tiles queued, by the cell they show.
    static const FloorTile* tile_of(int32_t cx, int32_t cz) {
        for (uint16_t t = 1; t < floor_tile_count; ++t)
            if (floor_tiles[t].cell == cz * 128 + cx) return &floor_tiles[t];
        return nullptr;
    }
    // The bucket an entry for the tile was queued in, or -1.
    static int32_t bucket_of(const FloorTile* tile) {
        const auto index = static_cast<uint16_t>(tile - floor_tiles);
        for (int32_t b = 0; b < kDepthBuckets; ++b)
            for (uint16_t e = depth_buckets[b]; e != 0; e = draw_list[e].next)
                if (draw_list[e].index == index) return b;
        return -1;
    }
};

TEST(VisibleAreaTest, TheWalkReachesFurtherTowardsTheViewer) {
    struct Case {
        int32_t yaw;
        int32_t ex, ez;
    } cases[] = {{0, 0, 24}, {512, -24, 0}, {1024, 0, -24}, {1536, 24, 0}, {256, -18, 16}};
    view_cells_x = 20;
    view_cells_z = 30;
    camera_x = 10000;
    camera_z = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        camera_angle = c.yaw * 32;
        const ViewArea a = visible_area();
        EXPECT_EQ(a.base_x, (10000 & 0xFF00) + 20 * 128);
        EXPECT_EQ(a.base_z, (20000 & 0xFF00) - 30 * 128);
        EXPECT_EQ(a.start_x, a.base_x + std::max(c.ex, 0) * 256);
        EXPECT_EQ(a.columns, 20 + std::abs(c.ex));
        EXPECT_EQ(a.start_z, a.base_z - std::max(c.ez, 0) * 256);
        EXPECT_EQ(a.rows, 30 + std::abs(c.ez));
        EXPECT_TRUE(a.inside(a.base_x + 512, a.base_z - 512));
        EXPECT_FALSE(a.inside(a.base_x + 513, a.base_z));
        EXPECT_FALSE(a.inside(a.base_x, a.base_z + 30 * 256 + 513));
    }
}

TEST(WaterWaveTest, EachWaterCornerWavesAtItsOwnSpeed) {
    struct Case {
        int32_t x, z;
        uint32_t turn;
        int32_t height;
    } cases[] = {
        {0, 0, 0, -11},     // -28 three times, >> 3
        {0, 0, 100, -2},    // -18, -18 and its own term 25: speed 3200 / 251
        {256, 0, 100, -1},  // the next column: -7, -18 and 18, speed 3200 / 161
    };
    for (const Case& c : cases) {
        const WaterWave w = water_wave(c.x, c.z, c.turn);
        EXPECT_EQ(w.height, c.height) << c.x << " " << c.turn;
        EXPECT_EQ(w.shade, (c.height + 32) << 9);
    }
}

TEST_F(GroundPassTest, EveryCellOfTheAreaBecomesATileWithItsCornersInOrder) {
    draw_ground();
    EXPECT_EQ(floor_tile_count, 1 + 4 * 3);  // four columns of three rows of tiles
    EXPECT_EQ(draw_list_count, floor_tile_count);
    const FloorTile* t = tile_of(62, 62);
    ASSERT_NE(t, nullptr);
    // A (62, 62), B (63, 62), D (63, 63), C (62, 63); +z up the screen.
    EXPECT_EQ(int64_t{t->sx[0]}, 16);
    EXPECT_EQ(int64_t{t->sy[0]}, 40);
    EXPECT_EQ(int64_t{t->sx[1]}, 24);
    EXPECT_EQ(int64_t{t->sy[1]}, 40);
    EXPECT_EQ(int64_t{t->sx[2]}, 24);
    EXPECT_EQ(int64_t{t->sy[2]}, 32);
    EXPECT_EQ(int64_t{t->sx[3]}, 16);
    EXPECT_EQ(int64_t{t->sy[3]}, 32);
    // Untextured and unlit: the plain ground colour at shade 256.
    EXPECT_EQ(t->mode, POLY_FLAT_SHADED);
    EXPECT_EQ(t->colour, colour_grey_32);
    EXPECT_EQ(int64_t{t->shade[0]}, 256);
    EXPECT_EQ(bucket_of(t), kBucketDepthOffset + 200);
}

TEST_F(GroundPassTest, TheCellChoosesModeTextureSplitAndDepth) {
    MapCell& c = map_cell(63, 63);
    c.texture = 0x8000 | 0x4000 | 12;
    c.cell_flags = 0x20 | 0x01;
    c.cell_flags2 = 0x77;
    c.column = 0x5000 | 0x123;
    draw_ground();
    const FloorTile* t = tile_of(63, 63);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(int64_t{t->texture}, 12u);
    EXPECT_EQ(t->mode, POLY_TRANSLUCENT_LIT_TEXTURED_UNDER);
    EXPECT_EQ(int64_t{t->shade[0]}, 0x3F00);  // full bright
    EXPECT_EQ(int64_t{t->shade[3]}, 0x3F00);
    EXPECT_EQ(t->cell_byte, 0x77);
    EXPECT_EQ(t->overlay, 5);
    EXPECT_EQ(bucket_of(t), kBucketDepthOffset + 200 + 3500);  // extra depth on flat ground
    const auto index = static_cast<uint16_t>(t - floor_tiles);
    for (uint16_t e = 1; e < draw_list_count; ++e) {
        if (draw_list[e].index != index) continue;
        EXPECT_EQ(draw_list[e].kind, DRAW_GROUND_TILE_FLIPPED);
    }
}

TEST_F(GroundPassTest, CellsWithoutGroundAreLeftOutUnlessEverythingIsShown) {
    map_cell(63, 63).cell_flags = 0x80;
    draw_ground();
    EXPECT_EQ(tile_of(63, 63), nullptr);
    EXPECT_EQ(floor_tile_count, 12);
    reset_draw_pools();
    floor_tile_count = 1;
    view_mode = kViewModeEverything;
    draw_ground();
    EXPECT_NE(tile_of(63, 63), nullptr);
}

TEST_F(GroundPassTest, TilesWhollyOffOneSideOfTheScreenAreLeftOut) {
    look_down_at(kMiddle + 128, kMiddle + 128, 2048);  // one cell fills the screen
    view_cells_x = view_cells_z = 4;
    draw_ground();
    EXPECT_EQ(floor_tile_count, 2);
    EXPECT_NE(tile_of(64, 64), nullptr);
}

TEST_F(GroundPassTest, TheGroundStopsWhereTheTilePoolEnds) {
    // The small-memory pool holds far fewer tiles than a frame's ground.
    memory_arena_table[LEVEL_ARRAY_FLOOR_TILES].count = 6;
    view_cells_x = view_cells_z = 28;
    draw_ground();
    EXPECT_EQ(floor_tile_count, 5);  // records 1 to 4, two short of the end
    EXPECT_EQ(draw_list_count, 5);
    reset_draw_pools();
}

TEST_F(GroundPassTest, CornersLightTheViewsOwnLightBytesNotTheMap) {
    for (int z = 60; z < 68; ++z)
        for (int x = 60; x < 68; ++x) map_cell(x, z).light = 99;
    map_cell(63, 63).light_level = 126;  // shade 0x4000: light 32
    draw_ground();
    EXPECT_EQ(ground_corner_light[63 * 128 + 63], 32);
    EXPECT_EQ(ground_corner_light[62 * 128 + 62], 0);
    EXPECT_EQ(map_cell(63, 63).light, 99);
}

TEST_F(GroundPassTest, TheViewLightMapBrightensItsCornersOnce) {
    // A glow right on the corner of cell (64, 64): row 2, column 2 of the drawn area.
    add_view_light(64 * 256, 64 * 256, 32);
    EXPECT_EQ(view_light_at(2 * 4 + 2), 32);
    EXPECT_EQ(view_light_at(3 * 4 + 0), 0);
    draw_ground();
    const FloorTile* t = tile_of(63, 63);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(int64_t{t->shade[2]}, 256 + (32 << 8));  // its corner D
    clear_view_light_map();
    EXPECT_EQ(view_light_at(2 * 4 + 2), 0);
}

TEST_F(GroundPassTest, WaterCornersRiseWithTheirWavesAndShadeWithThem) {
    map_cell(63, 63).cell_flags = kCellWater;
    game_turn = 100;
    draw_ground();
    const FloorTile* t = tile_of(63, 63);
    ASSERT_NE(t, nullptr);
    const WaterWave w = water_wave(63 * 256, 63 * 256, 100);
    EXPECT_EQ(int64_t{t->shade[0]}, 256 + w.shade);
    // Looking straight down a height moves nothing across the screen, but nearer or farther:
    // the tile's depth is its farthest corner's.
    EXPECT_EQ(int64_t{t->sy[0]}, 32);
    EXPECT_EQ(bucket_of(t), kBucketDepthOffset + 200 + std::max(0, -4 * w.height));
}

TEST_F(GroundPassTest, TheFlatViewFlattensHillsAndWater) {
    map_cell(63, 63).corner_height = 100;
    map_cell(63, 63).cell_flags = kCellWater;
    view_mode = kViewModeFlatGround;
    camera_pitch = kCameraStartPitch;
    setup_camera();
    draw_ground();
    const FloorTile* t = tile_of(63, 63);
    const FloorTile* beside = tile_of(62, 63);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(int64_t{t->sy[0]}, int64_t{beside->sy[1]});  // the same corner, on the ground
    EXPECT_EQ(int64_t{t->shade[0]}, 256);                  // and no wave
}

}  // namespace
