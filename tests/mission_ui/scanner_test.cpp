// The scanner: the picture built from the map, the turned window over it, the blips, signals
// and the click conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/screen_state.h"
#include "mission_ui/scanner.h"
#include "mission_ui/scanner_geometry.h"
#include "nav/road_vehicle_fields.h"
#include "shell/thing_records.h"
#include "sim/objectives.h"
#include "view/camera.h"

namespace {

class ScannerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(scanner_map, 0, sizeof scanner_map);
        std::memset(scanner_blips, 0, sizeof scanner_blips);
        std::memset(scanner_signals, 0, sizeof scanner_signals);
        scanner_building_colour = 9;
        scanner_ground_colour = 1;
        use_mission_window(MODE_640_480_8);
    }
    void TearDown() override { SetUp(); }

    // The mission window of the screen mode, as the level start sets it.
    static void use_mission_window(uint16_t mode) {
        if (mode == MODE_320_200_8) {
            scanner_left = 1, scanner_top = 127, scanner_right = 65, scanner_bottom = 189;
            for (int i = 0; i < kScannerRowsMost; ++i) scanner_row_ends[i] = std::min(i + 40, 64);
        } else {
            scanner_left = 1, scanner_top = 341, scanner_right = 130, scanner_bottom = 460;
            for (int i = 0; i < kScannerRowsMost; ++i) scanner_row_ends[i] = std::min(i + 105, 129);
        }
        scanner_row_table = scanner_row_ends;
    }
};

TEST_F(ScannerTest, TheWindowsTopRightCornerIsCut) {
    EXPECT_TRUE(scanner_inside(105, 0));
    EXPECT_FALSE(scanner_inside(106, 0));
    EXPECT_TRUE(scanner_inside(129, 24));
    EXPECT_FALSE(scanner_inside(130, 24));
    EXPECT_FALSE(scanner_inside(0, 120));  // below the bottom row
    use_mission_window(MODE_320_200_8);
    EXPECT_TRUE(scanner_inside(40, 0));
    EXPECT_FALSE(scanner_inside(41, 0));
}

TEST_F(ScannerTest, AWorldPointProjectsBackToThePixelItCameFrom) {
    struct Case {
        int32_t angle, zoom;
    };
    const Case cases[] = {{0, 256}, {512, 256}, {300, 128}, {1500, 556}, {2047, 50}};
    for (const Case& c : cases) {
        scanner_centre_x = 100;
        scanner_centre_z = 120;
        scanner_angle = c.angle;
        scanner_zoom = c.zoom;
        const ScannerGeometry g = scanner_geometry();
        for (int32_t u : {10, 60, 100}) {
            for (int32_t v : {5, 50, 110}) {
                // The map point under pixel (u, v), in world units (half a texel).
                const int64_t tz = g.z0 + u * g.s - v * g.c, tx = g.x0 + u * g.c + v * g.s;
                int32_t column = 0, row = 0;
                scanner_project(g, static_cast<int32_t>(tx / 2), static_cast<int32_t>(tz / 2),
                                &column, &row);
                EXPECT_NEAR(column, u, 1) << c.angle << " " << c.zoom;
                EXPECT_NEAR(row, v, 1) << c.angle << " " << c.zoom;
            }
        }
    }
}

TEST_F(ScannerTest, AtZoom256AndNoTurnAPixelIsATexel) {
    scanner_centre_x = 100;
    scanner_centre_z = 120;
    scanner_angle = 0;
    scanner_zoom = 256;
    int32_t z = 0, x = 0;
    // The window's centre pixel shows the centre texel; one pixel right is one texel more x.
    const int32_t cx = scanner_left + 64, cy = scanner_top + 59;
    scanner_point_to_map(cx, cy, &z, &x);
    scanner_point_to_map(cx + 1, cy, &z, &x);
    int32_t z1 = 0, x1 = 0;
    scanner_point_to_map(cx, cy, &z1, &x1);
    EXPECT_EQ(x - x1, 128);  // a texel is 128 map units
    EXPECT_EQ(z, z1);
    EXPECT_EQ(x1, 100 * 128);
    EXPECT_EQ(z1, 120 * 128);
    // A point far off the picture gives a map point outside 0 .. 32767.
    scanner_centre_x = 0;
    scanner_point_to_map(scanner_left, cy, &z, &x);
    EXPECT_LT(x, 0);
}

TEST_F(ScannerTest, TrianglesOffThePictureAreDroppedWhole) {
    fill_scanner_triangle(0, 0, 10, 0, 0, 10, 5);
    int filled = 0;
    for (uint8_t t : scanner_map) filled += t == 5;
    EXPECT_GT(filled, 30);
    std::memset(scanner_map, 0, sizeof scanner_map);
    fill_scanner_triangle(-1, 0, 10, 0, 0, 10, 5);
    fill_scanner_triangle(0, 0, 10, 257, 0, 10, 5);
    for (uint8_t t : scanner_map) ASSERT_EQ(t, 0);
    // A triangle reaching the last column fills up to it, never past the picture.
    fill_scanner_triangle(250, 250, 256, 256, 250, 256, 5);
    EXPECT_EQ(scanner_map[252 * 256 + 255], 5);
}

TEST_F(ScannerTest, ThinningKeepsOutlinesOnly) {
    // A solid block keeps its border; a one-texel line survives whole.
    for (int r = 10; r < 15; ++r)
        for (int c = 10; c < 15; ++c) scanner_map[r * 256 + c] = 9;
    for (int c = 30; c < 40; ++c) scanner_map[50 * 256 + c] = 9;
    thin_building_outlines();
    EXPECT_EQ(scanner_map[10 * 256 + 12], 9);
    EXPECT_EQ(scanner_map[12 * 256 + 10], 9);
    EXPECT_EQ(scanner_map[12 * 256 + 12], 1);  // inside: ground
    EXPECT_EQ(scanner_map[11 * 256 + 11], 1);
    for (int c = 30; c < 40; ++c) EXPECT_EQ(scanner_map[50 * 256 + c], 9);
}

TEST_F(ScannerTest, ABridgeFillsARectangleAlongItsEndDirectionInTheWalkwayColour) {
    struct Case {
        int8_t dx, dz;
        int32_t first_row, last_row, first_column, last_column;
    };
    // 16 units long along the direction and 7 across it, per unit of the direction.
    for (const Case c : {Case{64, 0, 98, 100, 96, 103}, Case{0, 64, 96, 103, 98, 100},
                         Case{-64, 0, 98, 100, 96, 103}}) {
        std::memset(scanner_map, 0, sizeof scanner_map);
        scanner_walk1_colour = 7;
        Thing bridge{};
        bridge.x = (100 * 128) << 8;
        bridge.z = (100 * 128) << 8;
        set_end_dx(bridge, c.dx);
        set_end_dz(bridge, c.dz);
        draw_bridge_footprint(bridge);
        int filled = 0;
        for (int r = 0; r < 256; ++r) {
            for (int col = 0; col < 256; ++col) {
                const bool inside = r >= c.first_row && r <= c.last_row && col >= c.first_column &&
                                    col <= c.last_column;
                EXPECT_EQ(scanner_map[r * 256 + col], inside ? 7 : 0)
                    << int{c.dx} << "," << int{c.dz} << " at " << r << "," << col;
                filled += scanner_map[r * 256 + col] != 0;
            }
        }
        EXPECT_EQ(filled, 24);
    }
}

TEST_F(ScannerTest, BlipFifteenRingsOnceOtherBlipsPulse) {
    for (int i : {3, 15}) {
        scanner_blips[i] = {1 << 16, 2 << 16, 7, 32, 4, 31};
    }
    update_scanner_blips();  // phase reaches the period: the ring restarts at the blip
    EXPECT_EQ(scanner_blips[3].period, 32);
    EXPECT_EQ(scanner_blips[3].phase, 0);
    EXPECT_EQ(scanner_blips[15].period, 0);  // one ring, then off
    // The ring grows from the blip by its direction, shifted by the speed.
    EXPECT_EQ(blip_ring_points[3][0][0], (2 << 16) + (blip_ring_directions[0][0] << 4));
    for (int k = 0; k < 31; ++k) update_scanner_blips();
    EXPECT_EQ(scanner_blips[3].phase, 31);
}

TEST_F(ScannerTest, ABlipOnAMovingTargetKeepsItsPulseAndItsRingGrows) {
    const ObjectiveDisplay saved = objective_display;
    objective_display = {};
    objective_display.blips[0] = {1, 7, 32, 4, 10 << 16, 20 << 16};
    take_objective_display();
    update_scanner_blips();  // switched on: the ring starts at the blip
    ASSERT_EQ(scanner_blips[0].phase, 1);
    const int32_t ring_z = scanner_blips[0].z;
    for (int frame = 1; frame <= 20; ++frame) {
        objective_display.blips[0].x += 1 << 12;  // the target walks on
        take_objective_display();
        update_scanner_blips();
    }
    EXPECT_EQ(scanner_blips[0].x, (10 << 16) + 20 * (1 << 12));
    EXPECT_EQ(scanner_blips[0].phase, 21);
    // 21 steps out from where the ring started.
    EXPECT_EQ(blip_ring_points[0][0][0], ring_z + 21 * (blip_ring_directions[0][0] << 4));
    objective_display = saved;
}

TEST_F(ScannerTest, SignalsFillFourSlotsAndCloseOnesStopAfterAFrame) {
    for (int i = 0; i < kScannerSignals; ++i)
        EXPECT_EQ(add_scanner_signal(0, 0, 40 << 16, 0, 3), i);
    EXPECT_EQ(add_scanner_signal(0, 0, 1, 1, 3), -1);
    // 40 cells: about 40 << 16 >> 17 = 20 frames of sweep.
    EXPECT_NEAR(scanner_signals[0].sweep_length, 19, 1);
    std::memset(scanner_signals, 0, sizeof scanner_signals);
    EXPECT_EQ(add_scanner_signal(0, 0, 1 << 16, 0, 1), 0);
    EXPECT_EQ(scanner_signals[0].sweep_length, 0);
    update_scanner_signals();
    EXPECT_EQ(active_scanner_signals, 1);
    EXPECT_EQ(scanner_signals[0].frames_left, 0);
    update_scanner_signals();
    EXPECT_EQ(active_scanner_signals, 0);
}

TEST_F(ScannerTest, ObjectiveTargetsGiveTheirGroupsColour) {
    scanner_target_count = 2;
    scanner_target_groups[0] = 4, scanner_target_colours[0] = 33;
    scanner_target_groups[1] = 7, scanner_target_colours[1] = 44;
    EXPECT_EQ(find_scanner_target_colour(7), 44);
    EXPECT_EQ(find_scanner_target_colour(5), 0);
    scanner_target_count = 0;
    EXPECT_EQ(find_scanner_target_colour(7), 0);
}

}  // namespace
