/*
 * Darkens the ground and the buildings towards the map's edges by scaling stored light in place.
 * fade_map_border does the ground cells first, then the triangles and quads of buildings; both
 * paths scale a light level and pass the matching chain to walk_chain, which changes the weights
 * and hands back the head to store. No quick light is freed, even at weight 0, so next_quick_light
 * stays as it was.
 */
#include "view/light_border.h"

#include <algorithm>
#include <iterator>

#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/map_sections.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "sim/building_collapse.h"
#include "view/light_records.h"

namespace {

constexpr int32_t kBand = 6;
// A factor of 256 keeps the level and 0 removes it; the index is the distance in cells from edge
// 0.
constexpr int32_t kEdgeFactors[kBand] = {0, 0, 70, 140, 210, 256};    // from the edge inwards
constexpr int32_t kFarColumnFactors[5] = {140, 70, 0, 0, 0};          // columns 123 to 127
constexpr int32_t kFarRowFactors[kBand] = {256, 210, 140, 70, 0, 0};  // rows 122 to 127
constexpr int32_t kFarColumn = 123, kFarRow = 122;
constexpr int32_t kBorderVertexNear = 1536, kBorderVertexFar = 31232;
constexpr int32_t kBorderFadeEnd = 32256;
constexpr int32_t kBorderVertexLight = 140;

int32_t scaled(int32_t value, int32_t factor) {
    // The clamp means a factor can darken but not brighten: 200 by 140 gives 28000 >> 8 = 109, and
    // a factor of 300 acts as 256.
    return (value * std::clamp(factor, 0, 256)) >> 8;
}

// Calls visit(QuickLight&) along a chain; a link at or past the lights in use is cut. Returns
// the chain's head.
template <class Visit>
int16_t walk_chain(int16_t chain, Visit visit) {
    const uint32_t in_use =
        std::min<uint32_t>(next_quick_light, level_array_capacity(LEVEL_ARRAY_QUICK_LIGHTS));
    auto head = static_cast<uint16_t>(chain);
    uint16_t previous = 0;
    // Counting the steps ends the walk even when a chain loops back on itself.
    for (uint16_t link = head, n = 0; link != 0 && n < in_use; ++n) {
        if (link >= in_use) {
            // A bad head empties the chain, and the 0 goes back to the caller; a bad later link is
            // cut in its predecessor.
            if (previous == 0) {
                head = 0;
            } else {
                quick_lights[previous].next = 0;
            }
            break;
        }
        visit(quick_lights[link]);
        previous = link;
        link = quick_lights[link].next;
    }
    return static_cast<int16_t>(head);
}

void fade_corner(MapCell& cell, int32_t factor, bool scale_lights) {
    cell.light_level = static_cast<uint16_t>(scaled(cell.light_level, factor));
    cell.light_chain = walk_chain(cell.light_chain, [&](QuickLight& q) {
        // Without scale_lights the weights drop to 0 whatever the factor.
        q.weight = scale_lights ? static_cast<uint16_t>(scaled(q.weight, factor)) : 0;
    });
}

void fade_ground() {
    for (int32_t z = 0; z < kMapCells; ++z) {
        for (int32_t x = 0; x < kBand; ++x) fade_corner(map_cell(x, z), kEdgeFactors[x], true);
        for (int32_t x = kFarColumn; x < kMapCells; ++x)
            fade_corner(map_cell(x, z), kFarColumnFactors[x - kFarColumn], false);
    }
    // Cells near a map corner are faded by both passes: level 200 at (2, 2) becomes 200 * 70 >> 8
    // = 54, then 54 * 70 >> 8 = 14, and this second pass clears the weights the first had scaled.
    for (int32_t x = 0; x < kMapCells; ++x) {
        for (int32_t z = kFarRow; z < kMapCells; ++z)
            fade_corner(map_cell(x, z), kFarRowFactors[z - kFarRow], false);
        for (int32_t z = 0; z < kBand; ++z) fade_corner(map_cell(x, z), kEdgeFactors[z], false);
    }
}

// The object of a face, when a building other than a turret owns it.
const WorldObject* border_building_object(uint16_t object) {
    if (object == 0 || object >= next_object || object >= level_array_capacity(LEVEL_ARRAY_OBJECTS))
        return nullptr;
    const WorldObject& o = objects[object];
    if (!is_thing_index(o.owner)) return nullptr;
    const Thing* t = thing_at(o.owner);
    return t->type == THING_TYPE_BUILDING && t->subtype != BUILDING_GUN_TURRET ? &o : nullptr;
}

template <class Face>
void fade_vertex(Face& face, int vertex, int32_t level) {
    // The vertex_normals entry is scaled as a light level. Level 128 gives the factor 70, and 256
    // or more gives 140.
    const int32_t f = (std::clamp(level, 0, 256) * kBorderVertexLight) >> 8;
    face.vertex_normals[vertex] = static_cast<uint16_t>(scaled(face.vertex_normals[vertex], f));
    face.light_chains[vertex] = walk_chain(face.light_chains[vertex], [&](QuickLight& q) {
        q.weight = static_cast<uint16_t>(scaled(q.weight, f));
    });
}

// A vertex near an edge keeps at most 140/256 of its light; near a corner it is faded twice.
template <class Face>
void fade_vertex_near_edges(const WorldObject& o, Face& face, int vertex) {
    const uint16_t point = face.points[vertex];
    if (point >= level_array_capacity(LEVEL_ARRAY_OBJECT_POINTS)) return;
    const ObjectPoint& p = object_points[point];
    for (const int32_t at : {int32_t{o.x} + p.x, int32_t{o.z} + p.z}) {
        // Positions up to 256 go dark, and from 512 the fade stays at its 140 limit; 384 gives
        // level 128. The far edge mirrors this between 32000 and 32256.
        if (at < kBorderVertexNear) fade_vertex(face, vertex, at - 256);
        if (at > kBorderVertexFar) fade_vertex(face, vertex, kBorderFadeEnd - at);
    }
}

template <class Face>
void fade_faces(Face* faces, uint32_t end) {
    for (uint32_t f = 1; f < end; ++f) {
        Face& face = faces[f];
        const WorldObject* o = border_building_object(face.object);
        if (o == nullptr) continue;
        for (int k = 0; k < static_cast<int>(std::size(face.points)); ++k)
            fade_vertex_near_edges(*o, face, k);
    }
}

}  // namespace

void fade_face_vertex(ObjectFace& face, int vertex, int32_t level) {
    fade_vertex(face, vertex, level);
}
void fade_face_vertex(ObjectFace4& quad, int vertex, int32_t level) {
    fade_vertex(quad, vertex, level);
}

void fade_map_border() {
    if (my_big_map == nullptr) return;
    fade_ground();
    if (object_faces != nullptr)
        fade_faces(
            object_faces,
            std::min<uint32_t>(next_object_face, level_array_capacity(LEVEL_ARRAY_OBJECT_FACES)));
    if (object_faces4 != nullptr)
        fade_faces(
            object_faces4,
            std::min<uint32_t>(next_object_face4, level_array_capacity(LEVEL_ARRAY_OBJECT_FACES4)));
}
