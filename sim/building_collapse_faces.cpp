// The face collapse of one building: its faces crumble, its cells are cleared, what stands on
// them is crushed or set off, and people and vehicles round it are hit.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "nav/mesh.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "sim/blast_handlers.h"
#include "sim/building_behaviours.h"
#include "sim/building_collapse.h"
#include "sim/cell_walk.h"
#include "sim/collision_vectors.h"
#include "sim/debris.h"
#include "sim/debris_faces.h"
#include "sim/effect_numbers.h"
#include "sim/effect_things.h"
#include "sim/explosions.h"
#include "sim/mech.h"
#include "sim/object_corners.h"
#include "sim/person_death.h"
#include "sim/projectiles.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_road_nodes.h"
#include "sim/vehicle_wrecks.h"
#include "sim/world_samples.h"

namespace {

constexpr uint8_t kFallKills = 0x04;  // of a cell's second flags
constexpr uint8_t kDoorCell = 0x08;   // of a cell's second flags
constexpr int32_t kMaxCrush = 20000;
constexpr int32_t kCrushReach = 6;  // cells round the building
constexpr int32_t kVehicleCrush = 3500;
constexpr int32_t kMaxOwnerLinks = 200;

struct CellBox {
    int32_t x0, z0, x1, z1;
};

// Kinds whose cells keep their contents when they fall. The four kinds that clear_cell_contents
// passes to collapse_building are all among them, so a collapse set off that way does not clear
// contents in turn and the nesting ends there.
bool keeps_its_ground(uint8_t kind) {
    return kind == BUILDING_LIFT || kind == BUILDING_BRIDGE || kind == BUILDING_STATION ||
           kind == BUILDING_CHAINED || kind == BUILDING_GUN_TURRET;
}

// A walkable face stops being walkable and its mesh triangles are closed.
void close_walk_face(const PlacedFace& f) {
    // A quad covers two mesh triangles and a plain face one; blocking them takes the surface out
    // of the walking mesh along with the flag.
    if (!(f.flags & kObjectFaceWalkable)) return;
    if (f.quad) {
        ObjectFace4& quad = object_faces4[f.index];
        quad.flags &= static_cast<uint8_t>(~kObjectFaceWalkable);
        block_triangle(quad.mesh_triangles[0]);
        block_triangle(quad.mesh_triangles[1]);
    } else {
        ObjectFace& face = object_faces[f.index];
        face.flags &= static_cast<uint8_t>(~kObjectFaceWalkable);
        block_triangle(face.mesh_triangle);
    }
}

void crumble_face(const PlacedFace& f, const ObjectPlace& place) {
    const uint16_t index = debris_of_face(f, DEBRIS_CRUMBLING_TRIANGLE, {0, 0, 0});
    if (index == 0) return;
    DebrisPiece& d = debris[index];
    int32_t sum_x = 0, sum_z = 0;
    for (int32_t k = 0; k < f.corner_count; ++k) {
        sum_x += f.corners[k].x;
        sum_z += f.corners[k].z;
    }
    // Pieces fly outwards: the mean of the corners less the object's origin, divided by 128, so a
    // face centred 640 units to the +x side gets vx = 5.
    d.vx = static_cast<int8_t>((sum_x / f.corner_count - place.x) >> 7);
    d.vz = static_cast<int8_t>((sum_z / f.corner_count - place.z) >> 7);
    d.vy = static_cast<int8_t>(1 - (game_random() & 7));
    d.life = 1;
}

// The cells under every point of the building's objects; its own cell when it has none.
CellBox building_cells(const Thing& b) {
    // The box starts inside out so that the first point sets all four sides; lx > hx afterwards
    // means that no point was found.
    int32_t lx = INT32_MAX, lz = INT32_MAX, hx = INT32_MIN, hz = INT32_MIN;
    for_each_object_of(b, [&](uint16_t object) {
        const WorldObject& o = objects[object];
        const ObjectPlace place = object_place(b, o);
        for (int32_t p = o.first_point; p <= o.last_point; ++p) {
            const ObjectPoint* point = store_point(p);
            if (point == nullptr) break;
            const Corner c = object_corner(place, *point);
            lx = std::min(lx, c.x), lz = std::min(lz, c.z);
            hx = std::max(hx, c.x), hz = std::max(hz, c.z);
        }
    });
    if (lx > hx) lx = hx = b.x >> 8, lz = hz = b.z >> 8;
    // Map units become cells, with one spare cell on the high sides: x from 1000 to 1300 gives
    // cells 3 to 6, although 1300 lies in cell 5. Both ends are inclusive and clamped, so callers
    // can index the map directly.
    return {std::clamp(lx >> 8, 0, kMapCells - 1), std::clamp(lz >> 8, 0, kMapCells - 1),
            std::clamp((hx + 256) >> 8, 0, kMapCells - 1),
            std::clamp((hz + 256) >> 8, 0, kMapCells - 1)};
}

// Whether a cleared cell's handlers act on the object at all: its kind is read before the
// dearer check that it is on the cell still.
bool may_be_cleared(int16_t index) {
    if (index < 0) {
        const SimpleThing& s = *simple_thing_at(index);
        return s.type == THING_TYPE_ITEM && s.face != 0;
    }
    const uint8_t type = thing_at(index)->type;
    return type == THING_TYPE_BUILDING || type == THING_TYPE_MINE;
}

// What lies on a cleared cell of a building that is not a structure of its own: items on its
// faces are gone, joined structures collapse, turrets blow up and sentry guns go off.
void clear_cell_contents(int32_t cx, int32_t cz, int32_t x, int32_t y, int32_t z) {
    // Each object is checked against its cell again, because a collapse or explosion set off
    // earlier in the walk may have moved or removed it. The original collapse point x, y, z is
    // handed on, so that joined structures fall from it too.
    for (int16_t index : things_on_cell(cx, cz)) {
        if (!may_be_cleared(index) || !still_on_cell(index, cx, cz)) continue;
        if (index < 0) {
            remove_simple_thing(index);
            if (items_on_ground > 0) --items_on_ground;
            continue;
        }
        Thing& t = *thing_at(index);
        // Joined structures brought down by an earlier collapse carry the destroyed flag and are
        // passed over, so that none falls twice.
        const bool standing = !(t.flags & THING_FLAG_DESTROYED);
        if (t.type == THING_TYPE_BUILDING && standing) {
            if (t.subtype == BUILDING_GUN_TURRET) {
                explode_building(&t);
            } else if (t.subtype == BUILDING_LIFT || t.subtype == BUILDING_BRIDGE ||
                       t.subtype == BUILDING_STATION || t.subtype == BUILDING_CHAINED) {
                collapse_building(x, y, z, index);
            }
        } else if (t.type == THING_TYPE_MINE && t.subtype == kSentryGunKind) {
            create_explosion(t.x, t.y, t.z, kExplosionSmall);
            t.state = ST_DEAD;
            t.flags |= THING_FLAG_DESTROYED;
            // Unlinked before the record is freed, so that the cell's list does not lead into a
            // freed record.
            unlink_thing_from_mapwho(&t);
            free_thing(index);
        }
    }
}

// A door that falls no longer stands across the road: the nodes it held stop being door
// nodes, and no car waits there for it to open.
void release_door_nodes(int16_t door) {
    for (int32_t n = 1; n < next_traffic; ++n) {
        TrafficNode* node = traffic_node(n);
        if (node == nullptr || node_holder(*node) != door) continue;
        set_node_holder(*node, 0);
        node->flags &= static_cast<uint16_t>(~kNodeDoor);
    }
}

void clear_cells(const Thing& b, const CellBox& box, int32_t x, int32_t y, int32_t z) {
    if (b.subtype == BUILDING_SLIDING_DOOR) release_door_nodes(b.index);
    for (int32_t cz = box.z0; cz <= box.z1; ++cz) {
        for (int32_t cx = box.x0; cx <= box.x1; ++cx) {
            MapCell& cell = map_cell(cx, cz);
            cell.cell_flags &= static_cast<uint8_t>(~kCellGroundGone);
            cell.column = 0;
            if (b.subtype == BUILDING_SLIDING_DOOR) {
                cell.cell_flags2 |= kDoorCell;
            } else {
                cell.cell_flags2 &= static_cast<uint8_t>(~kDoorCell);
            }
            // Each call takes out one link owned by the building and reports whether it did; the
            // limit bounds the loop.
            for (int32_t k = 0; k < kMaxOwnerLinks && remove_owner_link(cell, b.index); ++k) {
            }
            if (!keeps_its_ground(b.subtype)) clear_cell_contents(cx, cz, x, y, z);
        }
    }
}

// The loss is fixed, not scaled by the building's size or the distance: 3500, or 1750 for a hover
// vehicle and 875 for a mech. Vehicles that survive are left burning.
void crush_vehicle(Thing& v, int16_t index) {
    set_vehicle_burning(&v);
    int32_t loss = kVehicleCrush;
    if (v.subtype == VEHICLE_HOVER) loss /= 2;
    if (v.subtype == VEHICLE_MECH) loss /= 4;
    v.health = static_cast<int16_t>(std::max<int32_t>(v.health - loss, INT16_MIN));
    if (v.health > 0) return;
    v.flags |= THING_FLAG_DESTROYED;
    if (v.subtype == VEHICLE_MECH) {
        destroy_mech(&v);
        return;
    }
    vehicle_destroyed(&v);
    sim_hooks.play_sound_at(index, kWreckSample, 127, 64, 100, 0, kPlayNew);
}

// People and vehicles within six cells of the building are hit by its fall.
void crush_surroundings(const CellBox& box, int32_t strength) {
    const CellBox reach = {std::max(box.x0 - kCrushReach, 0), std::max(box.z0 - kCrushReach, 0),
                           std::min(box.x1 + kCrushReach, kMapCells - 1),
                           std::min(box.z1 + kCrushReach, kMapCells - 1)};
    // The sides of the building's box, except where the reach was cut by the map's edge.
    const int32_t sides[4] = {reach.x0 + kCrushReach, reach.x1 - kCrushReach,
                              reach.z0 + kCrushReach, reach.z1 - kCrushReach};
    // A cell is 256 map units wide, so the two inclusive ends plus one, times 128, give the
    // middle: cells 10 to 13 give 24 * 128 = 3072, halfway between 2560 and 3584.
    const int32_t centre_x = (box.x0 + box.x1 + 1) * 128, centre_z = (box.z0 + box.z1 + 1) * 128;
    for (int32_t cz = reach.z0; cz <= reach.z1; ++cz) {
        for (int32_t cx = reach.x0; cx <= reach.x1; ++cx) {
            if (nothing_on_cell(cx, cz)) continue;
            // The offset in cells from the nearest of the four side lines, counted on either side
            // of it, so it also grows with depth inside the box.
            const int32_t cells = std::min({std::abs(cx - sides[0]), std::abs(cx - sides[1]),
                                            std::abs(cz - sides[2]), std::abs(cz - sides[3])});
            for (int16_t index : things_on_cell(cx, cz)) {
                if (index <= 0) continue;
                Thing& t = *thing_at(index);
                // Only people and vehicles are hit: the kind decides before the dearer check.
                if (t.type != THING_TYPE_VEHICLE && t.type != THING_TYPE_PERSON) continue;
                if (!still_on_cell(index, cx, cz)) continue;
                if (t.type == THING_TYPE_VEHICLE) {
                    crush_vehicle(t, index);
                    continue;
                }
                if (t.type != THING_TYPE_PERSON) continue;
                // Cleared ahead of the test for destroyed and burning people, as the structure is
                // gone for them too.
                t.flags2 &= ~THING_FLAG2_ON_STRUCTURE;
                if ((t.flags & THING_FLAG_DESTROYED) || t.state == ST_PERSON_BURNING) continue;
                // This distance makes the falloff divide by (cells + 2) squared: a strength of
                // 4096 costs 1024 health at a side and 256 two cells off. Owner 0 stands for none.
                blast_person((t.x >> 8) - centre_x, (t.z >> 8) - centre_z, 128 * cells + 256,
                             strength, &t, 0);
            }
        }
    }
}

}  // namespace

bool is_walk_face_of_building(int16_t walk_face, int16_t building) {
    if (walk_face == 0 || !is_thing_index(building)) return false;
    bool found = false;
    for_each_object_of(*thing_at(building), [&](uint16_t object) {
        const WorldObject& o = objects[object];
        // The sign picks the table: with a first_face of 20 and a face_count of 4, faces 20 to 23
        // match, while -20 is looked up among the quads.
        if (walk_face > 0) {
            found |= walk_face >= o.first_face && walk_face < o.first_face + o.face_count;
        } else {
            const int32_t quad = -walk_face;
            found |= quad >= o.first_quad && quad < o.first_quad + o.quad_count;
        }
    });
    return found;
}

void drop_people_from_building(int16_t building) {
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type != THING_TYPE_PERSON || (t->flags & THING_FLAG_IN_VEHICLE)) return true;
        if (!is_walk_face_of_building(t->object_face, building)) return true;
        // The lookup takes map units and gives a height in world units, hence the shifts going in
        // and none on the result.
        t->y = ground_height_at(t->x >> 8, t->z >> 8);
        t->object_face = 0;
        t->flags2 &= ~THING_FLAG2_ON_STRUCTURE;
        if (t->flags & THING_FLAG_DESTROYED) return true;
        if (!world_position_on_map(t->x, t->z) ||
            !(map_cell_at(t->x, t->z).cell_flags2 & kFallKills))
            return true;
        // Disarmed first, so that kill_person finds a person without weapons.
        t->weapons = 0;
        t->current_weapon = 0;
        kill_person(t, kFallDeath);
        return true;
    });
}

// Goes from the faces to the cells and then to the surroundings, reading the building's subtype,
// objects and position on the way. ruin() sets the destroyed flag before this call and changes the
// type after it.
void collapse_faces(int16_t building, int32_t x, int32_t y, int32_t z) {
    if (!is_thing_index(building)) return;
    debris_idle = 0;
    const Thing& b = *thing_at(building);
    for_each_object_of(b, [&](uint16_t object) {
        const WorldObject& o = objects[object];
        const ObjectPlace place = object_place(b, o);
        // One call covers the whole building, so for later objects nobody is left to drop: those
        // already put down have object_face 0. People on a gun turret's faces are not dropped.
        if (b.subtype != BUILDING_GUN_TURRET) drop_people_from_building(building);
        for_each_placed_face(o, place, [&](const PlacedFace& f) {
            close_walk_face(f);
            crumble_face(f, place);
        });
    });
    const CellBox box = building_cells(b);
    // The spans are the box's sides less one cell: cells 3 to 6 by 3 to 5 give 512 * (3 + 2) =
    // 2560. The cap takes over once the spans add up to 40, where the product is 20480.
    const int32_t strength = std::min(512 * ((box.x1 - box.x0) + (box.z1 - box.z0)), kMaxCrush);
    clear_cells(b, box, x, y, z);
    // Runs after the faces' triangles are blocked and clear_cells has taken the building's links
    // off the cells, so the edges are opened over ground that it no longer holds.
    open_edges_in_rect(box.x0, box.z0, box.x1, box.z1);
    queue_reshade(box.x0, box.z0, box.x1, box.z1);
    crush_surroundings(box, strength);
}
