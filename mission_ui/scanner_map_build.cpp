/*
 * Builds the 256 by 256 scanner picture from the map: shaded ground, then building footprints,
 * then the hollowing of those to outlines, then bridges on top. The stages write into the shared
 * scanner_map, so a later one wins, and the ground must come first because it overwrites every
 * texel. Footprints and bridges are both reduced to triangles for fill_scanner_triangle.
 * reshade_scanner_area can redo the ground of a smaller area, which also wipes buildings and
 * bridges drawn there.
 */
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "mission_ui/scanner.h"
#include "nav/road_vehicle_fields.h"
#include "shell/colour_tables.h"
#include "shell/ground_height.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "sim/building_collapse.h"
#include "sim/walk_faces.h"

namespace {

constexpr int32_t kTexels = 256;
constexpr int32_t kTexelUnits = 128;  // map units across a texel
constexpr int32_t kBuildingCells = 127;

// The height of a map point, the coordinates taken as signed 16-bit values so that a point
// past the far edge reads as the map's first row or column would.
int32_t height_at(int32_t x, int32_t z) {
    return ground_height_at(static_cast<int16_t>(x), static_cast<int16_t>(z));
}

uint8_t ground_texel(int32_t row, int32_t column) {
    const int32_t z = row * kTexelUnits, x = column * kTexelUnits;
    const uint8_t colours[3] = {scanner_ground_colour, scanner_walk1_colour, scanner_walk2_colour};
    const uint8_t colour = colours[scanner_texel_class(z, x)];
    // Flat ground uses shade row 32. Each height difference spans two texels, so a rise of 2048
    // along z and none along x gives row 36.
    int32_t slope = ((height_at(x, z + kTexelUnits) - height_at(x, z - kTexelUnits)) >> 9) +
                    ((height_at(x + kTexelUnits, z) - height_at(x - kTexelUnits, z)) >> 9) + 32;
    slope = std::clamp(slope, 0, 63);
    return shade_table[slope * 256 + colour];
}

const ObjectPoint* object_point(uint32_t index) {
    // Null for an index not in use, which makes fill_face drop the whole triangle.
    return index < next_object_point ? &object_points[index] : nullptr;
}

// Fills a face's triangle when all its points exist: (z, x) = point + object offset, >> 7.
void fill_face(const WorldObject& o, const uint16_t* points, int a, int b, int c, uint8_t colour) {
    const ObjectPoint* p[3] = {object_point(points[a]), object_point(points[b]),
                               object_point(points[c])};
    if (!p[0] || !p[1] || !p[2]) return;
    int32_t rc[3][2];
    for (int k = 0; k < 3; ++k) {
        rc[k][0] = (o.z + p[k]->z) >> 7;
        rc[k][1] = (o.x + p[k]->x) >> 7;
    }
    fill_scanner_triangle(rc[0][0], rc[0][1], rc[1][0], rc[1][1], rc[2][0], rc[2][1], colour);
}

void draw_object_footprint(uint32_t object, uint8_t colour) {
    if (!objects || object >= next_object) return;
    const WorldObject& o = objects[object];
    // A face range that reaches past the entries in use is cut short there.
    for (uint32_t f = o.first_face; f < uint32_t{o.first_face} + o.face_count; ++f) {
        if (f >= next_object_face) break;
        fill_face(o, object_faces[f].points, 0, 1, 2, colour);
    }
    for (uint32_t q = o.first_quad; q < uint32_t{o.first_quad} + o.quad_count; ++q) {
        if (q >= next_object_face4) break;
        // The four points run in strip order, so the two halves share the edge from point 1 to
        // point 2.
        fill_face(o, object_faces4[q].points, 0, 1, 2, colour);
        fill_face(o, object_faces4[q].points, 1, 2, 3, colour);
    }
}

// Calls visit(Thing&) for every building standing in the cells of rows and columns 0 .. 126.
template <typename Visit>
void for_each_building(Visit&& visit) {
    for (int32_t cz = 0; cz < kBuildingCells; ++cz) {
        for (int32_t cx = 0; cx < kBuildingCells; ++cx) {
            // Allows no more links than there are records, so a chain that loops back on itself
            // still ends.
            int32_t steps = 0;
            for (int32_t i = map_cell(cx, cz).mapwho_head;
                 i != 0 && steps < kThingRecords + kSimpleThingRecords; ++steps) {
                int32_t next = 0;
                if (is_thing_index(i)) {
                    Thing* t = thing_at(i);
                    next = t->mapwho_next;
                    if (t->type == THING_TYPE_BUILDING) visit(*t);
                } else if (is_simple_thing_index(i)) {
                    next = simple_thing_at(i)->mapwho_next;
                } else {
                    break;
                }
                i = next;
            }
        }
    }
}

void draw_building_footprints() {
    for_each_building([](const Thing& t) {
        // Bridges wait for the last step of build_scanner_map, after the thinning.
        if (t.subtype == BUILDING_BRIDGE) return;
        // For a building, first_command holds the index of its first object; the others follow on
        // from it.
        for (int k = 0; k < t.object_count; ++k)
            draw_object_footprint(static_cast<uint32_t>(t.first_command + k),
                                  scanner_building_colour);
    });
}

}  // namespace

int32_t scanner_texel_class(int32_t z, int32_t x) {
    const int32_t cz = (z >> 8) & (kMapCells - 1), cx = (x >> 8) & (kMapCells - 1);
    const uint8_t kinds = texture_walk_kind(map_cell(cx, cz).texture & 0x3FFF);
    // Quarters are numbered by x, then z, but the 2-bit pairs are stored in another order, hence
    // kShift. With kinds = 0x10, a point in the high-x, low-z quarter shifts by 4, finds pair 1
    // and returns class 1.
    const int32_t quarter = ((x >> 7) & 1) + 2 * ((z >> 7) & 1);
    static constexpr int kShift[4] = {6, 4, 0, 2};
    const int32_t pair = (kinds >> kShift[quarter]) & 3;
    // The low bit wins, so pair 3 counts as class 1.
    if (pair & 1) return 1;
    return pair & 2 ? 2 : 0;
}

void fill_scanner_triangle(int32_t r0, int32_t c0, int32_t r1, int32_t c1, int32_t r2, int32_t c2,
                           uint8_t colour) {
    using Vertex = std::array<int32_t, 2>;  // row, column
    std::array<Vertex, 3> v = {Vertex{r0, c0}, Vertex{r1, c1}, Vertex{r2, c2}};
    // A triangle with a vertex off the picture is dropped whole, not clipped. 256 is allowed
    // because it serves only as an exclusive end.
    for (const Vertex& p : v)
        if (p[0] < 0 || p[0] > kTexels || p[1] < 0 || p[1] > kTexels) return;
    std::sort(v.begin(), v.end(), [](const Vertex& a, const Vertex& b) { return a[1] < b[1]; });
    // The row of an edge at a column, 16.16, from its start by a divided slope.
    auto edge_row = [](const Vertex& a, const Vertex& b, int32_t column) {
        const int32_t span = b[1] - a[1];
        const int64_t slope = span ? (int64_t{b[0] - a[0]} << 16) / span : 0;
        return static_cast<int32_t>(((int64_t{a[0]} << 16) + slope * (column - a[1])) >> 16);
    };
    // Fills each column between the long edge and the short edge that covers it. Ends are
    // exclusive, so triangles sharing an edge do not overlap: corners (0, 0), (4, 0) and (0, 4)
    // fill 4, 3, 2 and 1 texels.
    for (int32_t column = v[0][1]; column < v[2][1]; ++column) {
        const int32_t long_row = edge_row(v[0], v[2], column);
        const int32_t short_row =
            column < v[1][1] ? edge_row(v[0], v[1], column) : edge_row(v[1], v[2], column);
        const int32_t from = std::max(std::min(long_row, short_row), 0);
        const int32_t to = std::min(std::max(long_row, short_row), kTexels);
        if (column >= kTexels) break;
        for (int32_t row = from; row < to; ++row) scanner_map[row * kTexels + column] = colour;
    }
}

void thin_building_outlines() {
    const uint8_t b = scanner_building_colour;
    static uint8_t before[kScannerMapBytes];
    // Neighbours are tested on a copy, since texels already hollowed out would make those beside
    // them look like edges. A 5 by 5 block keeps its 16 border texels and loses the inner 9.
    std::memcpy(before, scanner_map, sizeof before);
    for (int32_t r = 1; r < kTexels - 1; ++r) {
        for (int32_t c = 1; c < kTexels - 1; ++c) {
            const int32_t i = r * kTexels + c;
            if (before[i] == b && before[i - 1] == b && before[i + 1] == b &&
                before[i - kTexels] == b && before[i + kTexels] == b)
                scanner_map[i] = scanner_ground_colour;
        }
    }
}

void reshade_scanner_area(int32_t first_row, int32_t first_column, int32_t last_row,
                          int32_t last_column) {
    // Limits are inclusive and clamped to the picture; an area wholly outside it changes nothing.
    first_row = std::max(first_row, 0);
    first_column = std::max(first_column, 0);
    last_row = std::min(last_row, kTexels - 1);
    last_column = std::min(last_column, kTexels - 1);
    for (int32_t r = first_row; r <= last_row; ++r)
        for (int32_t c = first_column; c <= last_column; ++c)
            scanner_map[r * kTexels + c] = ground_texel(r, c);
}

void clear_scanner_map() {
    std::memset(scanner_map, scanner_ground_colour, sizeof scanner_map);
}

void draw_bridge_footprint(const Thing& bridge) {
    const int32_t x = bridge.x >> 8, z = bridge.z >> 8;
    const int32_t a = end_dx(bridge), b = end_dz(bridge);
    // The deck reaches 8 times (a, b) each way from the centre and 3.5 times the perpendicular to
    // either side. With x = z = 10240, a = 128 and b = 0, it fills columns 72 to 87 and rows 76 to
    // 82.
    const int32_t across_z = 3 * a + (a >> 1), across_x = 3 * b + (b >> 1);
    const int32_t p1r = (z - 8 * b + across_z) >> 7, p1c = (x - 8 * a - across_x) >> 7;
    const int32_t p2r = (z - 8 * b - across_z) >> 7, p2c = (x - 8 * a + across_x) >> 7;
    const int32_t p3r = (z + 8 * b + across_z) >> 7, p3c = (x + 8 * a - across_x) >> 7;
    const int32_t p4r = (z + 8 * b - across_z) >> 7, p4c = (x + 8 * a + across_x) >> 7;
    fill_scanner_triangle(p1r, p1c, p2r, p2c, p3r, p3c, scanner_walk1_colour);
    fill_scanner_triangle(p2r, p2c, p3r, p3c, p4r, p4c, scanner_walk1_colour);
}

void build_scanner_map() {
    if (!my_big_map) return;
    reshade_scanner_area(0, 0, kTexels - 1, kTexels - 1);
    if (objects) draw_building_footprints();
    thin_building_outlines();
    // Bridges go over the thinned outlines, filled in the walkway colour.
    for_each_building([](const Thing& t) {
        if (t.subtype == BUILDING_BRIDGE) draw_bridge_footprint(t);
    });
}
