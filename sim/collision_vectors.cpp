/*
 * Keeps the wall lists of the map cells: it takes walls out of them and tests segments against
 * them. A cell's head leads through links, each naming a vector, and one vector may be named from
 * several cells. Removal therefore clears the links along the wall before the vector itself is
 * freed. Freed links and vectors go to the front of two free lists, whose heads are shared state.
 * The tests change nothing and look at the list of one cell per call.
 */
#include "sim/collision_vectors.h"

#include "shell/map_grid.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/world_state.h"
#include "sim/segment_geometry.h"
#include "sim/world_faces.h"

#include "shell/square_root_angle.h"

uint16_t free_col_vect = 0;
uint16_t free_col_vect_link = 0;

namespace {

constexpr uint8_t kFaceWalkable = 0x04;
constexpr uint8_t kQuadLinkedPiece = 0x10;
constexpr int32_t kCoincidenceLinks = 200;
// The largest difference that still counts as the same coordinate: 31 apart matches, 32 does not.
constexpr int32_t kNear = 31;

// With no store loaded this is 0, so lookups give null and walks end at once.
uint32_t link_capacity() {
    return col_vects_list ? level_array_capacity(LEVEL_ARRAY_COL_VECTS_LIST) : 0;
}

// The walk over a cell's list: follows `next` (bit 15 masked off) and ends after as many
// links as the store has, so that a damaged list cannot hold it.
template <class Visit>
void for_each_link(uint16_t head, Visit visit) {
    uint32_t walked = 0;
    for (uint16_t l = head; l != 0 && walked < link_capacity(); ++walked) {
        ColVectLink* link = col_vect_link_at(l);
        if (link == nullptr) return;
        // Read before the visit, because a visitor may unlink this link, and its `next` then leads
        // into the free list.
        const uint16_t next = link->next & kColVectLinkIndexMask;
        if (!visit(l, *link)) return;
        l = next;
    }
}

// Takes `link` out of the cell's list, `before` being the link ahead of it (0 when it is
// first), and puts it at the front of the free list.
void unlink(MapCell& cell, uint16_t before, uint16_t link) {
    // Not checked for null: callers pass a link that the walk has just looked up.
    ColVectLink& gone = *col_vect_link_at(link);
    const uint16_t after = gone.next & kColVectLinkIndexMask;
    if (before == 0) {
        cell.col_vect_head = static_cast<int16_t>(after);
    } else {
        ColVectLink& b = *col_vect_link_at(before);
        // Bit 15 belongs to the wall of the link ahead and must survive: 0x8005 with 9 following
        // becomes 0x8009.
        b.next = static_cast<uint16_t>((b.next & kColVectLinkSkip) | after);
    }
    gone.next = free_col_vect_link;
    free_col_vect_link = link;
}

bool is_free_vector(uint16_t vector) {
    const uint32_t capacity = level_array_capacity(LEVEL_ARRAY_COL_VECTS);
    uint32_t walked = 0;
    for (uint16_t v = free_col_vect; v != 0 && walked < capacity; ++walked) {
        if (v == vector) return true;
        const ColVect* free = col_vect_at(v);
        if (free == nullptr) return false;
        v = static_cast<uint16_t>(free->face);
    }
    return false;
}

// Whether the wall of this face lets a shot through: the edge of a walkable face does, and a
// window or door piece once it is destroyed.
bool lets_shots_through(int32_t face) {
    // The sign picks the store: -7 is quad 7, while a positive number is a triangle. A linked
    // piece decides by its own destroyed flag, before the walkable flag is looked at.
    if (face < 0) {
        const ObjectFace4* q = quad_face(-face);
        if (q == nullptr) return false;
        if ((q->flags & kQuadLinkedPiece) && q->walk_header != 0) {
            const int32_t piece = q->walk_header;
            return is_simple_thing_index(piece) &&
                   (simple_thing_at(piece)->flags & THING_FLAG_DESTROYED) != 0;
        }
        return (q->flags & kFaceWalkable) != 0;
    }
    return face > 0 && (face_flags(face) & kFaceWalkable) != 0;
}

bool near(int32_t a, int32_t b) {
    return a - b <= kNear && b - a <= kNear;
}

}  // namespace

ColVectLink* col_vect_link_at(uint32_t link) {
    return col_vects_list != nullptr && link > 0 && link < link_capacity() ? &col_vects_list[link]
                                                                           : nullptr;
}

ColVect* col_vect_at(uint32_t vector) {
    return col_vects != nullptr && vector > 0 &&
                   vector < level_array_capacity(LEVEL_ARRAY_COL_VECTS)
               ? &col_vects[vector]
               : nullptr;
}

uint16_t cell_col_vect_head(int32_t cx, int32_t cz) {
    if (my_big_map == nullptr || cx < 0 || cx >= kMapCells || cz < 0 || cz >= kMapCells) return 0;
    const int16_t head = map_cell(cx, cz).col_vect_head;
    return head > 0 ? static_cast<uint16_t>(head) : 0;
}

// `before` moves on only past links that stay, so two matching links in a row both come out
// correctly.
void remove_col_vect_links(int32_t x, int32_t z, uint16_t vector) {
    if (!map_point_on_map(x, z) || my_big_map == nullptr) return;
    MapCell& cell = map_cell(x >> 8, z >> 8);
    uint16_t before = 0;
    for_each_link(cell_col_vect_head(x >> 8, z >> 8), [&](uint16_t l, ColVectLink& link) {
        if (link.col_vect == vector) {
            unlink(cell, before, l);
        } else {
            before = l;
        }
        return true;
    });
}

void remove_col_vect(int32_t x1, int32_t z1, int32_t x2, int32_t z2, uint16_t vector) {
    ColVect* v = col_vect_at(vector);
    // A vector freed before stays as it is: freeing it twice would make the free list a ring.
    if (v == nullptr || !map_point_on_map(x1, z1) || !map_point_on_map(x2, z2) ||
        is_free_vector(vector))
        return;
    const int32_t dx = x2 - x1, dz = z2 - z1;
    const auto squared = static_cast<uint32_t>(int64_t{dx} * dx + int64_t{dz} * dz);
    int32_t steps = static_cast<int32_t>(compute_square_root(squared) >> 8);
    // A short wall would give 0 steps and a division by zero below. One step still visits both
    // ends.
    if (steps < 1) steps = 1;
    // Steps are kept in 1024ths of a map unit to limit rounding drift: 700 units in 2 steps gives
    // 358400 a step, so the middle point lies 350 along.
    const int32_t step_x = dx * 1024 / steps, step_z = dz * 1024 / steps;
    for (int32_t i = 0; i <= steps; ++i) {
        const int32_t px = (x1 * 1024 + i * step_x) >> 10, pz = (z1 * 1024 + i * step_z) >> 10;
        // The eight neighbours are searched too, since the wall may clip a cell that no sample
        // point falls in. Visiting a cell twice does no harm, as its links are already gone.
        for (int32_t j = -1; j <= 1; ++j)
            for (int32_t k = -1; k <= 1; ++k)
                remove_col_vect_links(px + j * 256, pz + k * 256, vector);
    }
    // From here `face` is the next free vector and no longer a face number, so this must come
    // after the links are cleared.
    v->face = static_cast<int16_t>(free_col_vect);
    free_col_vect = vector;
}

// Stops at the first match, so an owner with several links in the cell needs a call for each.
int32_t remove_owner_link(MapCell& cell, int16_t owner) {
    const uint16_t head = cell.col_vect_head > 0 ? static_cast<uint16_t>(cell.col_vect_head) : 0;
    uint16_t before = 0;
    int32_t removed = 0;
    for_each_link(head, [&](uint16_t l, ColVectLink& link) {
        if (link.owner != owner) {
            before = l;
            return true;
        }
        unlink(cell, before, l);
        removed = 1;
        return false;
    });
    return removed;
}

// Walls with the skip bit and links with a negative owner are passed over. The answer is the first
// crossing in list order, not necessarily the nearest to the start: link 12 comes back as 12 if it
// stops a shot, or as -12 if not.
int32_t find_wall_crossing(int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t cx, int32_t cz) {
    int32_t found = 0;
    for_each_link(cell_col_vect_head(cx, cz), [&](uint16_t l, ColVectLink& link) {
        if ((link.next & kColVectLinkSkip) || link.owner < 0) return true;
        const ColVect* v = col_vect_at(link.col_vect);
        if (v == nullptr || !segments_cross(x1, z1, x2, z2, v->x1, v->z1, v->x2, v->z2))
            return true;
        found = lets_shots_through(v->face) ? -int32_t{l} : int32_t{l};
        return false;
    });
    return found;
}

// A first end off the map answers 0, the same as a wall in the way. Only the first end's cell is
// searched.
int32_t check_col_vect_clear(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
    if (!map_point_on_map(x1, z1)) return 0;
    int32_t looked = 0;
    int32_t clear = 1;
    for_each_link(cell_col_vect_head(x1 >> 8, z1 >> 8), [&](uint16_t, ColVectLink& link) {
        // After 200 links the search gives up, and the answer stays 1 if nothing matched by then.
        if (looked++ >= kCoincidenceLinks) return false;
        const ColVect* v = col_vect_at(link.col_vect);
        if (v == nullptr) return true;
        const bool same = near(v->x1, x1) && near(v->z1, z1) && near(v->x2, x2) && near(v->z2, z2);
        const bool opposite =
            near(v->x1, x2) && near(v->z1, z2) && near(v->x2, x1) && near(v->z2, z1);
        if (same || opposite) clear = 0;
        return clear != 0;
    });
    return clear;
}

void register_collision_vectors_world_state() {
    // The free lists run through the stores themselves and can be found only from these two heads,
    // so both are registered.
    register_world_variable("free_col_vect", &free_col_vect, sizeof free_col_vect);
    register_world_variable("free_col_vect_link", &free_col_vect_link, sizeof free_col_vect_link);
}
