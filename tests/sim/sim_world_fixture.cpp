/*
 * Resets the global level arrays for each test and appends things, objects, faces, walls and walk
 * groups to them by hand. Objects, points and faces are numbered by the level's own counters,
 * while walls, links and walk groups use the fixture's counters, which are copied to the globals
 * after each addition. An object comes first, then its points, then the faces over them, because
 * the builders attach points and faces to the object added last. The const readers at the end walk
 * the lists, so that tests can compare their contents.
 */
#include "tests/sim/sim_world_fixture.h"

#include <set>

#include "nav/route_store.h"
#include "shell/frame_state.h"
#include "shell/map_sections.h"
#include "shell/mapwho.h"
#include "shell/players.h"
#include "shell/square_root_angle.h"
#include "shell/start_up_settings.h"
#include "sim/sim_hooks.h"

void SimWorldTest::SetUp() {
    WorldTest::SetUp();
    std::memset(my_big_map, 0, sizeof(MapCell) * kMapCells * kMapCells);
    free_col_vect = free_col_vect_link = 0;
    // Index 0 ends the vector and link lists, so the first record handed out is 1. These values
    // must agree with the initial values of the fixture's own counters.
    next_col_vect = next_col_vect_list = next_walk_header = next_walk_item = 1;
    init_route_store();
    reset_sim_hooks();
    game_turn = 1;
    game_speed = 50;
    level_running = 1;
    game_flags = GAME_FLAG_THINGS_UPDATED;
    network_game = 0;
    active_players = 1;
    command_count = 1;
}

void SimWorldTest::TearDown() {
    // Hooks are global and a test may have installed its own, so they are put back before the
    // world goes.
    reset_sim_hooks();
    WorldTest::TearDown();
}

Thing* SimWorldTest::add_person(int32_t x, int32_t z, uint8_t kind) {
    const int16_t index = allocate_thing();
    Thing* t = thing_at(index);
    t->type = THING_TYPE_PERSON;
    t->subtype = kind;
    t->index = index;
    // Things keep positions in 1/256 of a map unit: map point 4000 is stored as 1024000.
    t->x = x << 8;
    t->z = z << 8;
    t->y = 0;
    t->radius = 80;
    t->lastdist = 32000;
    link_thing_to_mapwho(index);
    return t;
}

uint16_t SimWorldTest::add_object(int16_t x, int16_t z) {
    WorldObject& o = objects[next_object];
    o = WorldObject{};
    o.x = x;
    o.z = z;
    // The object's ranges start wherever the stores end now, so its points and faces must be added
    // before the next object is begun.
    o.first_point = next_object_point;
    o.first_quad = next_object_face4;
    o.first_face = next_object_face;
    return next_object++;
}

uint16_t SimWorldTest::add_point(int16_t x, int16_t y, int16_t z) {
    object_points[next_object_point] = ObjectPoint{0, x, y, z, 0, 0};
    objects[next_object - 1].last_point = next_object_point;
    return next_object_point++;
}

int32_t SimWorldTest::add_triangle(uint16_t a, uint16_t b, uint16_t c, uint8_t flags) {
    ObjectFace& f = object_faces[next_object_face];
    f = ObjectFace{};
    f.points[0] = a;
    f.points[1] = b;
    f.points[2] = c;
    f.flags = flags;
    f.object = static_cast<uint16_t>(next_object - 1);
    ++objects[next_object - 1].face_count;
    return next_object_face++;
}

int32_t SimWorldTest::add_quad(uint16_t p0, uint16_t p1, uint16_t p2, uint16_t p3, uint8_t flags) {
    ObjectFace4& q = object_faces4[next_object_face4];
    q = ObjectFace4{};
    q.points[0] = p0;
    q.points[1] = p1;
    q.points[2] = p2;
    q.points[3] = p3;
    q.flags = flags;
    q.object = static_cast<uint16_t>(next_object - 1);
    ++objects[next_object - 1].quad_count;
    // The quad's index is negated to tell it from a triangle: quad 3 is returned as -3, and
    // set_walk_group() turns the sign back into the array to use.
    return -int32_t{next_object_face4++};
}

void SimWorldTest::set_walk_group(int32_t face, std::initializer_list<int32_t> items) {
    const uint16_t header = next_header_++;
    walk_headers[header] = WalkHeader{static_cast<uint16_t>(items.size()), next_item_};
    // The header holds a count and a first index, so the items must lie in one run. A quad's
    // negative reference is stored as its 16-bit pattern: -3 becomes 65533.
    for (int32_t item : items) walk_items[next_item_++] = static_cast<uint16_t>(item);
    if (face > 0) {
        object_faces[face].walk_header = static_cast<int16_t>(header);
    } else {
        object_faces4[-face].walk_header = static_cast<int16_t>(header);
    }
    next_walk_header = next_header_;
    next_walk_item = next_item_;
}

uint16_t SimWorldTest::add_link(int32_t cx, int32_t cz, uint16_t vector, int16_t owner) {
    MapCell& cell = map_cell(cx, cz);
    const uint16_t link = next_link_++;
    // The old head becomes the new link's successor, so a cell lists its newest wall first.
    col_vects_list[link] = ColVectLink{vector, static_cast<uint16_t>(cell.col_vect_head), owner};
    cell.col_vect_head = static_cast<int16_t>(link);
    next_col_vect_list = next_link_;
    return link;
}

uint16_t SimWorldTest::add_wall(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int16_t y,
                                int16_t face, int16_t owner) {
    const uint16_t vector = next_vector_++;
    col_vects[vector] = ColVect{
        static_cast<int16_t>(x1), y,   static_cast<int16_t>(z1), static_cast<int16_t>(x2), y,
        static_cast<int16_t>(z2), face};
    next_col_vect = next_vector_;
    const int32_t dx = x2 - x1, dz = z2 - z1;
    const uint32_t root = compute_square_root(static_cast<uint32_t>(dx * dx + dz * dz));
    // Samples lie less than 64 units apart, well under the 256 of a cell. A wall 320 long gets 10
    // steps of 32. Walls under 32 still get one step, which samples both ends and avoids a
    // division by zero.
    const int32_t steps = root > 31 ? static_cast<int32_t>(root / 32) : 1;
    std::set<std::pair<int32_t, int32_t>> cells;
    for (int32_t i = 0; i <= steps; ++i) {
        const int32_t x = x1 + dx * i / steps, z = z1 + dz * i / steps;
        // Several samples fall in one cell, and the set lets the first of them alone add a link.
        if (cells.insert({x >> 8, z >> 8}).second) add_link(x >> 8, z >> 8, vector, owner);
    }
    return vector;
}

// The free lists start at the fixture's next indices without advancing them, so a wall added later
// would reuse records that are already on a free list. Call this after the last wall.
void SimWorldTest::chain_free_walls(uint16_t spare_vectors, uint16_t spare_links) {
    free_col_vect = free_col_vect_link = 0;
    for (uint16_t r = next_vector_; r < next_vector_ + spare_vectors; ++r) {
        // Free vectors are chained through their face field. With the next vector at 3 and two
        // spares, 3 points to 0, 4 points to 3, and 4 is the head.
        col_vects[r].face = static_cast<int16_t>(free_col_vect);
        free_col_vect = r;
    }
    for (uint16_t r = next_link_; r < next_link_ + spare_links; ++r) {
        col_vects_list[r].next = free_col_vect_link;
        free_col_vect_link = r;
    }
}

std::vector<uint16_t> SimWorldTest::cell_vectors(int32_t cx, int32_t cz) const {
    std::vector<uint16_t> vectors;
    // The limit of 100 ends the walk if the list loops. The mask leaves just the index part of
    // next.
    for (uint16_t l = static_cast<uint16_t>(map_cell(cx, cz).col_vect_head);
         l != 0 && vectors.size() < 100; l = col_vects_list[l].next & kColVectLinkIndexMask)
        vectors.push_back(col_vects_list[l].col_vect);
    return vectors;
}

std::vector<uint16_t> SimWorldTest::free_vectors() const {
    std::vector<uint16_t> members;
    std::set<uint16_t> seen;
    for (uint16_t v = free_col_vect; v != 0; v = static_cast<uint16_t>(col_vects[v].face)) {
        // A vector met twice means a loop. The empty result is the same as that of an empty list,
        // so callers should expect a known, non-empty content.
        if (!seen.insert(v).second) return {};
        members.push_back(v);
    }
    return members;
}

std::vector<uint16_t> SimWorldTest::free_links() const {
    std::vector<uint16_t> members;
    std::set<uint16_t> seen;
    for (uint16_t l = free_col_vect_link; l != 0; l = col_vects_list[l].next) {
        if (!seen.insert(l).second) return {};
        members.push_back(l);
    }
    return members;
}
