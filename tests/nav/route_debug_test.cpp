/*
 * Tests the route counters with their developer bars, and the drawing of a stored route, without a
 * screen. The fixture installs hooks that append each draw call to one list, and the tests compare
 * that list with the expected calls in order. The hooks take no context argument, so the list, the
 * screen mode and the shift state are file-level variables that a test sets before it draws.
 */
#include "nav/route_debug.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"

#include <gtest/gtest.h>

#include <vector>

#include "nav/nav_hooks.h"
#include "nav/route_path.h"
#include "nav/route_store.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"

namespace {

// One recorded draw call. A box fills a to d with x, y, width and height and leaves e and f at 0;
// a line or arrow fills all six with its two end points.
struct Drawn {
    int32_t a, b, c, d, e, f;
    uint8_t colour;
    bool arrow;
    bool operator==(const Drawn&) const = default;
};
std::vector<Drawn> drawn;
int32_t mode = 1;
uint8_t shift = 0;

void record_box(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
    drawn.push_back({x, y, w, h, 0, 0, colour, false});
}
void record_line(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                 uint8_t colour) {
    drawn.push_back({x1, y1, z1, x2, y2, z2, colour, false});
}
void record_arrow(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                  uint8_t colour) {
    drawn.push_back({x1, y1, z1, x2, y2, z2, colour, true});
}
int32_t current_mode() {
    return mode;
}
uint8_t current_shift() {
    return shift;
}
bool bars_on() {
    return true;
}
// The three colours only need to differ, so that an expected entry shows which hook supplied its
// colour.
uint8_t red() {
    return 40;
}
uint8_t green() {
    return 41;
}
uint8_t blue() {
    return 42;
}

class RouteDebug : public ::testing::Test {
  protected:
    void SetUp() override {
        // Resetting first leaves developer_bars at its default, which the first test relies on to
        // see counting without drawing.
        reset_navigation_hooks();
        nav_hooks.draw_box = record_box;
        nav_hooks.draw_world_line = record_line;
        nav_hooks.draw_world_arrow = record_arrow;
        nav_hooks.screen_mode = current_mode;
        nav_hooks.shift_state = current_shift;
        nav_hooks.colour_red = red;
        nav_hooks.colour_green = green;
        nav_hooks.colour_blue = blue;
        drawn.clear();
        route_search_count = 0;
        route_failure_count = 0;
        init_route_store();
    }
    void TearDown() override { reset_navigation_hooks(); }
};

TEST_F(RouteDebug, BarsAreDrawnOnlyWithTheOptionAndAlwaysReset) {
    count_route_search(0);
    count_route_failure(0);
    // Argument 0 counts a search, while 1 ends the round: it draws the bars if they are enabled
    // and zeroes both counters either way.
    count_route_search(1);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(route_search_count, 0);
    EXPECT_EQ(route_failure_count, 0);
    nav_hooks.developer_bars = bars_on;
    for (int32_t m : {1, 13}) {
        mode = m;
        drawn.clear();
        count_route_search(0);
        count_route_search(0);
        count_route_failure(0);
        count_route_failure(0xFF);
        count_route_search(1);
        // Both blue backings come first, then the red and green fills inset by one unit: 290 + 1 =
        // 291 and 25 - 2 = 23. Mode 13 doubles every position and size.
        const std::vector<Drawn> expected =
            m == 1 ? std::vector<Drawn>{{290, 170, 25, 5, 0, 0, 42, false},
                                        {290, 164, 25, 5, 0, 0, 42, false},
                                        {291, 171, 23, 3, 0, 0, 40, false},
                                        {291, 165, 23, 3, 0, 0, 41, false}}
                   : std::vector<Drawn>{{580, 340, 50, 10, 0, 0, 42, false},
                                        {580, 328, 50, 10, 0, 0, 42, false},
                                        {582, 342, 46, 6, 0, 0, 40, false},
                                        {582, 330, 46, 6, 0, 0, 41, false}};
        EXPECT_EQ(drawn, expected);
        EXPECT_EQ(route_search_count, 0);
        EXPECT_EQ(route_failure_count, 0);
    }
}

TEST_F(RouteDebug, FailureListKeepsFifty) {
    // The last five entries are 0xFF, so slot 49 still holding 0 shows that a full list drops new
    // entries instead of overwriting its last one.
    for (int32_t i = 0; i < 60; ++i) count_route_failure(i < 55 ? 0 : 0xFF);
    EXPECT_EQ(route_failure_count, 50);
    EXPECT_EQ(route_failures[49], 0);
    // An argument other than 0 and 0xFF, here 7, empties the list.
    count_route_failure(7);
    EXPECT_EQ(route_failure_count, 0);
}

TEST_F(RouteDebug, RouteIsDrawnFromTheThingThroughItsRemainingWayPoints) {
    std::vector<MapCell> flat_ground(128 * 128);  // the lines are drawn at ground height 0
    my_big_map = flat_ground.data();
    Thing t{};
    t.x = 1000 * 256;
    t.z = 2000 * 256;
    smoothed_path.count = 6;
    for (int32_t i = 0; i < 6; ++i) smoothed_path.points[i] = {(10 + i) * 256, (20 + i) * 256};
    store_route(t);
    draw_route(t, 1);
    EXPECT_TRUE(drawn.empty());
    advance_route(t);  // now at way point 1
    draw_route(t, 0);
    // One line from the Thing to way point 1, then four between way points 1 to 5. Way point 0 has
    // been passed and is not drawn.
    ASSERT_EQ(drawn.size(), 5u);
    EXPECT_EQ(drawn[0], (Drawn{1000, 0, 2000, 11, 0, 21, 40, false}));
    // This line joins way points 3 and 4, which lie in different route records because a record
    // holds four.
    EXPECT_EQ(drawn[3], (Drawn{13, 0, 23, 14, 0, 24, 40, false}));
    EXPECT_EQ(drawn[4], (Drawn{14, 0, 24, 15, 0, 25, 40, false}));
    drawn.clear();
    shift = 1;
    draw_route(t, 0);
    EXPECT_TRUE(drawn[0].arrow);
    shift = 3;  // Shift with Ctrl draws lines
    drawn.clear();
    draw_route(t, 0);
    EXPECT_FALSE(drawn[0].arrow);
    // SetUp does not reset the shift state, so it is put back by hand.
    shift = 0;
}

}  // namespace
