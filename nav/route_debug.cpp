/*
 * Counts route searches and failures, shows them as stacked bars, and draws the rest of a Thing's
 * route in the 3D view. Each counting function has two uses, picked by its argument: record one
 * event, or draw what has gathered and start again from zero. Drawing the search bars also draws
 * the failure bars, so one call closes the turn for both.
 */
#include "nav/route_debug.h"

#include "nav/nav_hooks.h"
#include "nav/route_store.h"
#include "shell/ground_height.h"
#include "shell/thing_records.h"

uint16_t route_search_count = 0;
uint8_t route_failures[kRouteFailureEntries];
uint16_t route_failure_count = 0;

namespace {

constexpr uint8_t kPersonFailure = 0;
constexpr uint8_t kVehicleFailure = 0xFF;

struct Bar {
    int32_t x, y, step, width, height;
};

// Bars of 320 x 200 and of the other screen modes.
constexpr Bar kSearchBars[2] = {{290, 170, 6, 25, 5}, {580, 340, 12, 50, 10}};
constexpr Bar kFailureBars[2] = {{291, 171, 6, 23, 3}, {582, 342, 12, 46, 6}};

const Bar& bar_for_mode(const Bar (&bars)[2]) {
    return nav_hooks.screen_mode() == 1 ? bars[0] : bars[1];
}

int32_t view_height(int32_t x, int32_t z) {
    return ground_height_at(x, z) / 32;
}

}  // namespace

void count_route_search(uint8_t kind) {
    if (kind == 0) {
        ++route_search_count;
        return;
    }
    if (nav_hooks.developer_bars()) {
        const Bar& bar = bar_for_mode(kSearchBars);
        // Bars stack upwards: in the 320 x 200 mode the third search is drawn at y 170 - 2 * 6 =
        // 158.
        for (int32_t i = 0; i < route_search_count; ++i)
            nav_hooks.draw_box(bar.x, bar.y - bar.step * i, bar.width, bar.height,
                               nav_hooks.colour_blue());
    }
    route_search_count = 0;
    // 1 is neither of the two failure kinds, so this call draws and resets the failures.
    count_route_failure(1);
}

void count_route_failure(uint8_t kind) {
    if (kind == kPersonFailure || kind == kVehicleFailure) {
        // Failures past the fiftieth are dropped, so the array is never overrun.
        if (route_failure_count < kRouteFailureEntries)
            route_failures[route_failure_count++] = kind;
        return;
    }
    if (nav_hooks.developer_bars()) {
        const Bar& bar = bar_for_mode(kFailureBars);
        for (int32_t i = 0; i < route_failure_count; ++i) {
            const uint8_t colour = route_failures[i] == kPersonFailure ? nav_hooks.colour_red()
                                                                       : nav_hooks.colour_green();
            nav_hooks.draw_box(bar.x, bar.y - bar.step * i, bar.width, bar.height, colour);
        }
    }
    // Reset even when the bars are switched off; otherwise the count would run on from turn to
    // turn.
    route_failure_count = 0;
}

void draw_route(const Thing& thing, uint8_t suppress) {
    if (suppress == 1) return;
    const bool arrows = nav_hooks.shift_state() == 1;
    const uint8_t colour = nav_hooks.colour_red();
    int32_t x = thing.x >> 8, z = thing.z >> 8;
    int32_t y = view_height(x, z);
    int32_t r = thing.route;
    // i counts over the whole route while a record holds four points, so i & 3 picks the point and
    // the walk moves to the next record after each fourth. The Thing's route must therefore name
    // the record that holds its current way point: with waypoint 5, drawing starts at slot 1 of
    // that record.
    for (int32_t i = thing.waypoint; r > 0 && r < kRouteRecords && i < routes[r].waypoint_count;) {
        const int32_t nx = routes[r].x[i & 3], nz = routes[r].z[i & 3];
        const int32_t ny = view_height(nx, nz);
        (arrows ? nav_hooks.draw_world_arrow : nav_hooks.draw_world_line)(x, y, z, nx, ny, nz,
                                                                          colour);
        x = nx, y = ny, z = nz;
        if ((++i & 3) == 0) r = routes[r].next;
    }
}
