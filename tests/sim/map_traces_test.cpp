#include "sim/map_traces.h"

#include <gtest/gtest.h>

#include "shell/ground_height.h"
#include "tests/sim/sim_world_fixture.h"

namespace {

class MapTracesTest : public SimWorldTest {
  protected:
    // A column on the cell with the masks given for its four quarters.
    void set_column(int32_t cx, int32_t cz, uint32_t mask) {
        const uint16_t index = next_column_++;
        col_columns[index] = ColColumn{{mask, mask, mask, mask}};
        map_cell(cx, cz).column = index;
    }
    uint16_t next_column_ = 1;
};

TEST_F(MapTracesTest, BelowGroundOnBothTrianglesOfASlopedCell) {
    map_cell(11, 10).corner_height = 64;  // rises along x
    map_cell(11, 11).corner_height = 64;
    const int32_t x = 10 * 256, z = 10 * 256;
    // First triangle: half way along x the ground is at 32.
    EXPECT_EQ(below_ground(x + 128, 31, z + 10), -1);
    EXPECT_EQ(below_ground(x + 128, 32, z + 10), 0);
    // Far triangle (fx + fz >= 256): the same slope.
    EXPECT_EQ(below_ground(x + 200, 49, z + 200), -1);
    EXPECT_EQ(below_ground(x + 200, 50, z + 200), 0);
    EXPECT_EQ(below_ground(-1, -100, 0), 0);
    EXPECT_EQ(below_ground(32768, -100, 0), 0);
}

TEST_F(MapTracesTest, PointBlockedByTheLevelsOfAColumn) {
    set_column(20, 20, 0x3);  // the first two levels: heights 0 to 31 above the corner
    for (auto [cx, cz] : {std::pair{20, 20}, {21, 20}, {20, 21}, {21, 21}})
        map_cell(cx, cz).corner_height = 100;
    const int32_t x = 20 * 256 + 10, z = 20 * 256 + 10;
    EXPECT_EQ(point_blocked(x, 99, z), -1);  // below the ground
    EXPECT_NE(point_blocked(x, 100, z), 0);
    EXPECT_NE(point_blocked(x, 131, z), 0);
    EXPECT_EQ(point_blocked(x, 132, z), 0);            // level 2
    EXPECT_EQ(point_blocked(x, 100 + 16 * 40, z), 0);  // above level 31
    EXPECT_EQ(point_blocked(21 * 256, 100, z), 0);     // no column
    EXPECT_EQ(point_blocked(-5, 100, z), 0);
}

// Where a sloping cell's ground lies below its corner height, a point there counts as the
// lowest level of the column (the shift by a negative level is never taken).
TEST_F(MapTracesTest, APointBelowTheCornerButAboveTheSlopeIsTheLowestLevel) {
    set_column(30, 30, 0x1);
    map_cell(30, 30).corner_height = 50;  // the ground falls away from this corner
    const int32_t x = 30 * 256 + 10, z = 30 * 256 + 10;
    ASSERT_EQ(below_ground(x, 49, z), 0);
    EXPECT_GT(point_blocked(x, 49, z), 0);
}

// Above the ground the structure alone decides, on every quarter and at every level, also on
// a sloping cell and where no column stands.
TEST_F(MapTracesTest, StructureAtAgreesWithPointBlockedAtAndAboveTheGround) {
    const uint16_t index = next_column_++;
    col_columns[index] = ColColumn{{0x5, 0x80000002u, 0x30, 0xFFFFFFFFu}};
    map_cell(40, 40).column = index;
    map_cell(40, 40).corner_height = 60;
    map_cell(41, 40).corner_height = 20;
    map_cell(40, 41).corner_height = 90;
    const int32_t x0 = 40 * 256, z0 = 40 * 256;
    int32_t blocked = 0;
    for (int32_t dx : {0, 100, 127, 128, 200, 255})
        for (int32_t dz : {0, 64, 127, 128, 255, 300}) {
            const int32_t x = x0 + dx, z = z0 + dz;
            const int32_t ground = ground_height_at(x, z) >> 8;
            for (int32_t y = ground; y < ground + 16 * 34; y += 5) {
                ASSERT_EQ(structure_at(x, y, z), point_blocked(x, y, z))
                    << dx << " " << dz << " " << y;
                blocked += point_blocked(x, y, z) != 0;
            }
        }
    EXPECT_GT(blocked, 0);
}

TEST_F(MapTracesTest, TracesRecordTheLastGoodPoint) {
    const int32_t z = 40 * 256 + 128;
    // Short: 0 at once, the flying trace keeping its start, the driving trace its goal.
    EXPECT_EQ(trace_flyable_line(1000, z, 1100, z), 0);
    EXPECT_EQ(last_flyable_point[0], 1000);
    EXPECT_EQ(trace_drivable_line(1000, z, 1100, z), 0);
    EXPECT_EQ(last_drivable_point[0], 1100);
    // Clear, steps of 128 (the octagonal length 1014 of 1024 gives 7 steps of 146).
    EXPECT_EQ(trace_flyable_line(1024, z, 2048, z), kLineClear);
    EXPECT_EQ(last_flyable_point[0], 1024 + 5 * 146);
    // A tall column on the second point's cell: one step behind the first point is recorded.
    set_column(5, 40, 1u << 6);
    EXPECT_EQ(trace_flyable_line(1200, z, 2224, z), 0);
    EXPECT_EQ(last_flyable_point[0], 1200 - 146);
    // The first point fails: the start stays recorded.
    EXPECT_EQ(trace_flyable_line(5 * 256 + 10, z, 9 * 256, z), 0);
    EXPECT_EQ(last_flyable_point[0], 5 * 256 + 10);
}

TEST_F(MapTracesTest, DrivingFailsOnBlockedSteepOrBuiltCells) {
    const int32_t z = 60 * 256 + 128;
    EXPECT_EQ(trace_drivable_line(256, z, 3000, z), kLineClear);
    map_cell(5, 60).cell_flags2 = 0x01;
    EXPECT_EQ(trace_drivable_line(256, z, 3000, z), 0);
    map_cell(5, 60).cell_flags2 = 0x09;  // a road passes before anything else is asked
    EXPECT_EQ(trace_drivable_line(256, z, 3000, z), kLineClear);
    map_cell(5, 60).cell_flags2 = 0;
    set_column(5, 60, 1);
    EXPECT_EQ(trace_drivable_line(256, z, 3000, z), 0);
    // A step of 30 makes the four cells around that corner too steep, unless they are open.
    const int32_t z2 = 80 * 256 + 128;
    map_cell(5, 80).corner_height = 30;
    EXPECT_EQ(trace_drivable_line(256, z2, 3000, z2), 0);
    for (auto [cx, cz] : {std::pair{4, 79}, {5, 79}, {4, 80}, {5, 80}})
        map_cell(cx, cz).cell_flags2 = 0x02;
    EXPECT_EQ(trace_drivable_line(256, z2, 3000, z2), kLineClear);
    // Along the map's edge the side points lie off the map and fail.
    EXPECT_EQ(trace_drivable_line(256, 10, 3000, 10), 0);
}

}  // namespace
