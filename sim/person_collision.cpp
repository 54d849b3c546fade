/*
 * Finds what stands in the way of a person's step: walls through the cells' wall lists, and
 * people, scenery, items and vehicles through the cells' lists of Things. The wall test works cell
 * by cell and gathers its findings in the shared `step_walls`, which has to be cleared before each
 * new step because a door met in one cell changes how the next is judged. The search for Things
 * scans the nine cells around a point, returns the first blocker and leaves items and vehicles
 * touched in the person's flags and `vehicle` field. On the way it can send a persuaded follower
 * to fetch a gun.
 */
#include "sim/person_collision.h"

#include <cstdlib>
#include <initializer_list>

#include "nav/route_store.h"
#include "shell/map_grid.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/weapon_kinds.h"
#include "sim/collision_vectors.h"
#include "sim/distances.h"
#include "sim/person_items.h"
#include "sim/person_orders.h"
#include "sim/segment_geometry.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "sim/walk_faces.h"
#include "sim/world_faces.h"

StepWalls step_walls = {};

namespace {

constexpr int32_t kWallLinksLooked = 30;
// Measured in the wall vectors' height units, which are a person's `y` divided by 32.
constexpr int32_t kWalkWallWindow = 208;
// The walk may go past kCrowdedList, so a cell with 400 entries or more can be noticed and
// reported before the limit cuts it off.
constexpr int32_t kCollisionListLimit = 410;
constexpr int32_t kCrowdedList = 400;
constexpr int32_t kCellPeopleLimit = 400;
constexpr int32_t kBelow = 6144, kAbove = 6400;
constexpr uint8_t kSceneryNeverBlocks = 1;
constexpr uint16_t kFirstSizedSprite = 999;

// Sprite numbers 999 to 1098.
constexpr uint16_t kScenerySizes[100] = {
    40,  50, 80, 15,  0,  40, 0,  0,   0,  40,  // 999 to 1008
    0,   0,  0,  0,   0,  0,  0,  0,   0,  0,   // 1009 to 1018
    0,   0,  0,  0,   0,  0,  70, 70,  70, 70,  // 1019 to 1028
    130, 40, 80, 40,  40, 40, 50, 100, 40, 40,  // 1029 to 1038
    0,   0,  0,  0,   0,  0,  0,  0,   40, 70,  // 1039 to 1048
    40,  40, 80, 100, 0,  0,  0,  0,   0,  0,   // 1049 to 1058
};

// The window includes its lower end but not its upper: for a `y` of 10000 it accepts 3856 to
// 16399.
bool within_height(int32_t y, int32_t other_y) {
    return y - kBelow <= other_y && other_y < y + kAbove;
}

int32_t map_distance(int32_t x, int32_t z, int32_t ox, int32_t oz) {
    return quick_distance((ox - x) >> 8, (oz - z) >> 8);
}

// find_collision passes a `low` of 1 and so skips row and column 0, while find_person_near passes
// 0 and includes them.
bool on_cells(int32_t cx, int32_t cz, int32_t low) {
    return cx >= low && cx < kMapCells && cz >= low && cz < kMapCells;
}

// The walk of a cell's mapwho list, at most `limit` entries; the number walked.
template <class Visit>
int32_t for_each_on_cell(int32_t cx, int32_t cz, int32_t limit, Visit visit) {
    int32_t walked = 0;
    for (int32_t i = map_cell(cx, cz).mapwho_head; i != 0 && walked < limit; ++walked) {
        int32_t next;
        // Things and simple things share one list and are told apart by index range. The visitor
        // gets one pointer and a null for the other.
        if (is_thing_index(i)) {
            Thing* t = thing_at(i);
            // The link is read before the visit, so the walk goes on correctly even if the visitor
            // moves the Thing to another list.
            next = t->mapwho_next;
            visit(t, nullptr, i);
        } else if (is_simple_thing_index(i)) {
            SimpleThing* s = simple_thing_at(i);
            next = s->mapwho_next;
            visit(nullptr, s, i);
        } else {
            // An index from neither pool has no link to follow, so the walk ends here.
            break;
        }
        i = next;
    }
    return walked;
}

bool is_persuaded(const Thing& t) {
    return (t.flags & THING_FLAG_PERSUADED) != 0;
}

// People in the way: never player agents, the lost or the dead, and only when both are
// persuaded or neither is; a wanderer or a player agent walks through everyone.
bool person_blocks(const Thing& mover, int32_t mover_index, const Thing& other, int32_t index,
                   int32_t distance) {
    if (other.flags & (THING_FLAG_PLAYER_AGENT | THING_FLAG_LOST)) return false;
    if (other.state == ST_DEAD || index == mover_index) return false;
    if (is_persuaded(other) != is_persuaded(mover)) return false;
    if (mover.state == ST_WANDER || (mover.flags & THING_FLAG_PLAYER_AGENT)) return false;
    // People may overlap by half: with radii of 60 and 60 they block at a distance of 59 but not
    // at 60.
    if (2 * distance >= other.radius + mover.radius) return false;
    // Among the persuaded, the lower index blocks the higher and not the reverse, so two followers
    // can't hold each other up.
    return !is_persuaded(mover) || mover_index > index;
}

// The side of the wall on which the end of the doubled step lies.
bool on_negative_side(const ColVect& v, int32_t xe, int32_t ze) {
    // The sign of a cross product. For a wall from (0,0) to (10,0), the end (5,-4) gives -40 and
    // is on the negative side; (5,4) gives 40. A point on the line counts as not negative.
    return int64_t{v.x2 - v.x1} * (ze - v.z2) - int64_t{xe - v.x2} * (v.z2 - v.z1) < 0;
}

bool is_door_wall(const ColVectLink& link, const ColVect& v) {
    if (link.owner < 0 || v.face >= 0) return false;
    // A negative face is a quad's number with its sign turned: -12 means quad 12.
    const ObjectFace4* q = quad_face(-v.face);
    return q != nullptr && (q->flags & kQuadDoorOrPiece);
}

int8_t door_side(const Thing& p, const ColVect& v, int32_t px, int32_t pz, int32_t dx, int32_t dz) {
    const bool negative = on_negative_side(v, px + 2 * dx / 256, pz + 2 * dz / 256);
    // On a structure the side is 1 or 0 and no crossing is asked for. Elsewhere the single step
    // must really cross the wall, giving 1 or -1, and 0 means that it has not reached it yet.
    if (p.flags2 & THING_FLAG2_ON_STRUCTURE) return negative ? 1 : 0;
    if (!segments_cross(px, pz, px + dx / 256, pz + dz / 256, v.x1, v.z1, v.x2, v.z2)) return 0;
    return negative ? 1 : -1;
}

}  // namespace

void clear_step_walls() {
    step_walls = {};
}

int32_t scenery_size(uint16_t sprite) {
    // Sprites outside the table have size 0, as do 1059 to 1098, which the initializer leaves out.
    // find_collision ignores sizes up to 1.
    if (sprite < kFirstSizedSprite || sprite >= kFirstSizedSprite + 100) return 0;
    return kScenerySizes[sprite - kFirstSizedSprite];
}

// Returns -1 for a cell off the map, 0 when nothing is met, else the number of the wall vector.
// The caller passes the step with eight fraction bits.
int32_t check_cell_col_vects(Thing* p, int32_t dx, int32_t dz, int32_t cx, int32_t cz) {
    if (cx < 0 || cx >= kMapCells || cz < 0 || cz >= kMapCells) return -1;
    const int32_t px = p->x >> 8, pz = p->z >> 8, height = p->y / 32;
    // The look ahead is twice the step: a `dx` of 640 is 2.5 map units and is tested as 5.
    const int32_t ex = px + 2 * dx / 256, ez = pz + 2 * dz / 256;
    int32_t result = 0;
    int32_t looked = 0;
    uint32_t walked = 0;
    // The array's capacity is a second bound on the walk, beside the limit of 30 links.
    const uint32_t room = level_array_capacity(LEVEL_ARRAY_COL_VECTS_LIST);
    for (uint16_t l = cell_col_vect_head(cx, cz); l != 0 && looked < kWallLinksLooked; ++looked) {
        const ColVectLink* link = col_vect_link_at(l);
        if (link == nullptr || ++walked > room) break;
        // The link field holds the next index and the skip bit together, so the index has to be
        // masked out.
        const uint16_t next = link->next & kColVectLinkIndexMask;
        const ColVect* v = col_vect_at(link->col_vect);
        const bool own_point =
            v != nullptr && ((v->x1 == px && v->z1 == pz) || (v->x2 == px && v->z2 == pz));
        if ((link->next & kColVectLinkSkip) || v == nullptr || own_point ||
            std::abs(v->y1 - height) > kWalkWallWindow ||
            !segments_cross(px, pz, ex, ez, v->x1, v->z1, v->x2, v->z2)) {
            l = next;
            continue;
        }
        // Past a door wall met in this step, any other wall, another door's too, is the one
        // the step runs into.
        if (step_walls.door_vector != 0 && link->col_vect != step_walls.door_vector) {
            step_walls.wall_link = l;
            return link->col_vect;
        }
        if (is_door_wall(*link, *v)) {
            step_walls.door_vector = link->col_vect;
            step_walls.door_link = l;
            step_walls.door_side = door_side(*p, *v, px, pz, dx, dz);
        }
        step_walls.wall_link = l;
        // The walk goes on after a hit, so with several doors or plain walls in the list a later
        // one replaces this result.
        result = link->col_vect;
        l = next;
    }
    return result;
}

int32_t find_collision(int32_t x, int32_t y, int32_t z, Thing* p) {
    // The flags are renewed on each call but `vehicle` is not, so that field tells of this step
    // only when one of the flags is set.
    p->flags &= ~(THING_FLAG_AT_VEHICLE | THING_FLAG_AT_ITEM);
    if (!world_position_on_map(x, z)) return 1;
    // A cell is 256 map units wide: eight fraction bits and eight more give the shift of 16.
    const int32_t cx = x >> 16, cz = z >> 16;
    int32_t blocker = 0;
    const auto visit = [&](Thing* t, SimpleThing* s, int32_t index) {
        const int32_t ox = t ? t->x : s->x, oy = t ? t->y : s->y, oz = t ? t->z : s->z;
        if (!within_height(y, oy)) return;
        const int32_t d = map_distance(x, z, ox, oz);
        if (s != nullptr && s->type == THING_TYPE_ITEM) {
            // Items never become the blocker. They are noticed anywhere in the nine cells, but
            // marked as reached only when the radii overlap.
            if (is_persuaded(*p)) notice_item(p, static_cast<int16_t>(index));
            if (d < s->radius + p->radius) {
                p->vehicle = static_cast<int16_t>(index);
                p->flags |= THING_FLAG_AT_ITEM;
            }
        } else if (s != nullptr && s->type == THING_TYPE_SCENERY) {
            if (s->subtype == kSceneryNeverBlocks || blocker != 0 || p->event_count >= 2) return;
            // The size is a full width: scenery of size 80 blocks a person of radius 30 at
            // distances under 70.
            const int32_t size = scenery_size(s->anim_base);
            if (size > 1 && d < size / 2 + p->radius) blocker = index;
        } else if (t != nullptr && t->type == THING_TYPE_PERSON) {
            if (blocker != 0 || !person_blocks(*p, p->index, *t, index, d)) return;
            // The count grows along a chain of blocked people: a mover with no shoves and an
            // `event_count` of 2 gives 3, and that person in turn gives 4 to the next.
            t->shove_count =
                static_cast<uint8_t>((p->shove_count ? p->shove_count : p->event_count) + 1);
            blocker = index;
        } else if (t != nullptr && t->type == THING_TYPE_VEHICLE &&
                   t->subtype != VEHICLE_TRAIN_CARRIAGE) {
            // A quarter of the vehicle's radius is taken off: radii of 200 and 30 touch below 180,
            // not 230.
            if (d >= t->radius + p->radius - t->radius / 4) return;
            p->flags |= THING_FLAG_AT_VEHICLE;
            p->vehicle = static_cast<int16_t>(index);
            // The vehicle is marked as reached even when another blocker was found first or when
            // the person may board it; boarding just keeps it from blocking.
            if (blocker == 0 && !can_board_vehicle(p, t)) blocker = index;
        }
    };
    // Column by column, as the hit test scans.
    for (int32_t i = -1; i <= 1; ++i) {
        for (int32_t j = -1; j <= 1; ++j) {
            if (!on_cells(cx + i, cz + j, 1)) continue;
            if (for_each_on_cell(cx + i, cz + j, kCollisionListLimit, visit) >= kCrowdedList)
                sim_hooks.show_crowded_cell(p->index);
        }
    }
    return blocker;
}

// Returns the first living person found in scan order, not the nearest, and 0 for none or for a
// point off the map. A person standing at the point itself can be the answer.
int16_t find_person_near(int32_t x, int32_t y, int32_t z, int32_t radius) {
    if (!world_position_on_map(x, z)) return 0;
    const int32_t cx = x >> 16, cz = z >> 16;
    int16_t found = 0;
    for (int32_t i = -1; i <= 1 && found == 0; ++i) {
        for (int32_t j = -1; j <= 1 && found == 0; ++j) {
            if (!on_cells(cx + i, cz + j, 0)) continue;
            for_each_on_cell(cx + i, cz + j, kCellPeopleLimit,
                             [&](Thing* t, SimpleThing*, int32_t index) {
                                 if (found != 0 || t == nullptr || t->type != THING_TYPE_PERSON ||
                                     t->state == ST_DEAD || !within_height(y, t->y))
                                     return;
                                 if (map_distance(x, z, t->x, t->z) < radius + t->radius)
                                     found = static_cast<int16_t>(index);
                             });
        }
    }
    return found;
}

void notice_item(Thing* p, int16_t item) {
    const SimpleThing* s = simple_thing_at(item);
    const uint16_t weapon = s->value;
    constexpr uint8_t kNeverFetches = 10;
    // Someone already fetching is left alone, or each item passed on the way would replace its
    // goal.
    if ((p->flags2 & THING_FLAG2_FETCHING) || weapon == 0 || weapon == 9 || weapon == 31 ||
        p->subtype == kNeverFetches)
        return;
    // A follower only takes a gun, and only when it holds no weapon to fight with.
    const bool gun = (weapon >= 1 && weapon <= 4) || weapon == 15 || weapon == 17;
    if (!gun || (p->weapons & kFightingWeapons) != 0) return;
    if (cannot_carry(p, weapon)) return;
    p->state = ST_GET_ITEM;
    p->flags2 |= THING_FLAG2_FETCHING;
    p->goal_x = static_cast<int16_t>(s->x >> 8);
    p->goal_z = static_cast<int16_t>(s->z >> 8);
    p->state_timer = -1;
    p->sub_state = 0;
    p->near_distance = 0;
    // Both fields name the item from the start; find_collision writes `vehicle` again when the
    // person touches an item or vehicle.
    p->gotoTI = item;
    p->vehicle = item;
    // The old route leads to the earlier goal and must not be followed to the item.
    free_route(*p);
}
