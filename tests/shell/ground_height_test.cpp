/*
 * Checks ground_height_at against hand-worked cases and against a second calculation in floating
 * point. The map is 128 by 128 cells of 256 units, and a height comes back as the corner height
 * times 256. Each cell is split into two triangles along the diagonal where the offsets add up to
 * 256. Positions off the map give 0.
 */
#include "shell/ground_height.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/shell/world_fixture.h"

namespace {

class GroundHeight : public WorldTest {
  protected:
    // The corners belong to four neighbouring cells, so cells set up this way must not touch; the
    // cases keep them ten apart.
    static void set_corners(int32_t cx, int32_t cz, int16_t h00, int16_t h10, int16_t h01,
                            int16_t h11) {
        map_cell(cx, cz).corner_height = h00;
        map_cell(cx + 1, cz).corner_height = h10;
        map_cell(cx, cz + 1).corner_height = h01;
        map_cell(cx + 1, cz + 1).corner_height = h11;
    }

    // The height on the cell's two triangles worked out with real division, rounded down.
    static int32_t expected(int32_t x, int32_t z) {
        int32_t cx = x / 256, cz = z / 256;
        double fx = x % 256, fz = z % 256;
        // Beyond the last row or column the edge cell's own corner is used again.
        auto corner = [](int32_t cx, int32_t cz) {
            if (cx > 127) cx = 127;
            if (cz > 127) cz = 127;
            return static_cast<double>(map_cell(cx, cz).corner_height);
        };
        double h00 = corner(cx, cz), h10 = corner(cx + 1, cz), h01 = corner(cx, cz + 1),
               h11 = corner(cx + 1, cz + 1);
        double h;
        if (fx + fz < 256) {
            // Each slope is rounded down by itself. In cell 30, one unit in both ways: -7 + 0 - 2
            // = -9.
            h = h00 + std::floor((h10 - h00) * fx / 256) + std::floor((h01 - h00) * fz / 256);
        } else {
            // Worked back from the far corner. In cell 20 at 200, 100: 512 - 112 - 312 = 88.
            h = h11 + std::floor((h01 - h11) * (256 - fx) / 256) +
                std::floor((h10 - h11) * (256 - fz) / 256);
        }
        return static_cast<int32_t>(h) * 256;
    }
};

TEST_F(GroundHeight, Cases) {
    set_corners(10, 10, 0, 256, 0, 256);
    set_corners(20, 20, 0, 0, 0, 512);      // only the far triangle rises
    set_corners(30, 30, -7, 100, -300, 5);  // negative values round down
    for (int32_t cx = 0; cx < 128; ++cx) map_cell(cx, 127).corner_height = 60;
    for (int32_t cz = 0; cz < 128; ++cz) map_cell(127, cz).corner_height = 60;
    map_cell(127, 127).corner_height = 90;
    // Differs from the 90 beside it, so a height taken from the wrong cell shows.
    map_cell(126, 126).corner_height = 30;

    struct Case {
        int32_t x, z, height;
    };
    const Case cases[] = {
        {10 * 256 + 128, 10 * 256, 128 << 8},
        {10 * 256, 10 * 256 + 200, 0},
        {10 * 256 + 255, 10 * 256 + 255, 255 << 8},  // far triangle: 256 - (256 * 1 >> 8)
        {20 * 256 + 128, 20 * 256 + 127, 0},         // fx + fz = 255: first triangle, flat
        {20 * 256 + 128, 20 * 256 + 128, 0},         // on the diagonal: the far one, at 0
        {20 * 256 + 200, 20 * 256 + 100, (512 - 112 - 312) << 8},
        {30 * 256 + 1, 30 * 256 + 1, (-7 + ((107 * 1) >> 8) + ((-293 * 1) >> 8)) << 8},
        {0x7FFF, 0x7FFF, 90 << 8},  // the last cell has only its own corner
        {127 * 256 + 10, 5 * 256 + 10, 60 << 8},
        {-1, 100, 0},
        {100, 32768, 0},
        {32768, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ground_height_at(c.x, c.z), c.height) << c.x << "," << c.z;
        if (c.x >= 0 && c.x < 32768 && c.z >= 0 && c.z < 32768) {
            EXPECT_EQ(ground_height_at(c.x, c.z), expected(c.x, c.z)) << c.x << "," << c.z;
        }
    }
}

TEST_F(GroundHeight, RandomHillsMatchTheTriangles) {
    // A fixed seed gives the same hills and positions on each run.
    std::mt19937 rng(77);
    for (int32_t cz = 0; cz < 128; ++cz) {
        for (int32_t cx = 0; cx < 128; ++cx) {
            // The cast comes before the subtraction, so heights from -1000 to 1000 are worked out
            // in signed numbers.
            map_cell(cx, cz).corner_height = static_cast<int16_t>(int32_t(rng() % 2001) - 1000);
        }
    }
    for (int i = 0; i < 20000; ++i) {
        int32_t x = static_cast<int32_t>(rng() % 32768), z = static_cast<int32_t>(rng() % 32768);
        ASSERT_EQ(ground_height_at(x, z), expected(x, z)) << x << "," << z;
    }
}

}  // namespace
