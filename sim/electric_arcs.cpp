/*
 * Makes electric arcs, which are SimpleThings of two subtypes. An arc to a person freezes and
 * shocks its target, then may leap on to further people from its end point. A segment crawls over
 * an object: it starts at a struck point, runs to a corner of the face, and each segment grows the
 * next one along an edge. Both kinds count down a frame timer, and their end points and links live
 * in the projectile words of the record.
 */
#include "sim/electric_arcs.h"

#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/collision_vectors.h"
#include "sim/damage.h"
#include "sim/object_corners.h"
#include "sim/person_checks.h"
#include "sim/persuasion.h"
#include "sim/projectile_fields.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_hits.h"
#include "sim/weapon_table.h"

namespace pf = projectile_fields;

namespace {

constexpr uint8_t kArcToPerson = 6;
constexpr uint8_t kArcSegment = 0;
constexpr uint16_t kArcSample = 40;
constexpr int16_t kVehicleArcDamage = 5000;
constexpr int16_t kSegmentTurns = 5;
constexpr int16_t kSegmentGrowsAt = 4;
constexpr uint16_t kMaxGenerations = 15;
constexpr uint32_t kChainReachSq = 2097152;
constexpr uint32_t kAnyGroup = 0xFFFFFFFF;
constexpr int32_t kMaxCorners = 64;

void remove_arc(SimpleThing& arc) {
    // The unlinking must come first, while the record is still taken and its links still hold.
    unlink_from_mapwho(arc.index);
    free_simple_thing(arc.index);
}

int16_t new_arc(int32_t x, int32_t y, int32_t z, uint8_t subtype) {
    const int16_t index = allocate_simple_thing();
    if (index == 0) return 0;
    SimpleThing& a = *simple_thing_at(index);
    a.index = index;
    a.x = x << 8;
    a.y = y << 8;
    a.z = z << 8;
    a.type = THING_TYPE_ELECTRIC_ARC;
    a.subtype = subtype;
    a.state = 0;
    // A reused record may hold old values in these words, so they are cleared before the creators
    // fill in their own.
    for (int w = 0; w < 8; ++w) pf::set_word(a, w, 0);
    return index;
}

int32_t jitter() {
    // A remainder of 0 to 319 becomes an offset of -160 to 159.
    return static_cast<int32_t>(game_random() % 320) - 160;
}

struct FaceCorners {
    int32_t count;
    uint16_t points[4];
};

// The sign of a face number picks its array: above 0 a triangle, below 0 a quad at the negated
// index. 0 or a number past the used part gives false.
bool face_corners(int32_t face, FaceCorners& out) {
    if (face > 0 && face < next_object_face) {
        const ObjectFace& f = object_faces[face];
        out = {3, {f.points[0], f.points[1], f.points[2], 0}};
        return true;
    }
    if (face < 0 && -face < next_object_face4) {
        const ObjectFace4& q = object_faces4[-face];
        // A quad's points are stored as a 2 x 2 grid; swapping the last two puts them in order
        // round the edge, so that neighbours in the list share a side.
        out = {4, {q.points[0], q.points[1], q.points[3], q.points[2]}};
        return true;
    }
    return false;
}

// A corner of the object in map units (heights from units of 32 world units).
bool corner_at(const WorldObject& o, uint16_t point, int32_t& x, int32_t& y, int32_t& z) {
    const ObjectPoint* p = store_point(point);
    if (p == nullptr || !is_thing_index(o.owner)) return false;
    const Corner c = object_corner(object_place(*thing_at(o.owner), o), *p);
    // A map unit is 256 world units, or eight height units of 32, so a height of 80 becomes 10.
    x = c.x, y = c.y >> 3, z = c.z;
    return true;
}

void record_segment(int16_t s, int32_t object, int32_t face, int32_t corner, uint16_t generation) {
    SimpleThing& seg = *simple_thing_at(s);
    pf::set_word(seg, pf::kArcObject, object);
    pf::set_word(seg, pf::kArcFace, face);
    pf::set_word(seg, pf::kArcCorner, corner);
    // The state of a segment counts its place in the chain, which update_segment uses to stop the
    // growth.
    seg.state = generation;
}

void update_arc_to_person(SimpleThing& arc) {
    // The timer is tested before it is lowered, so an arc still lasts through the update that
    // brings it to 0 and goes on the next.
    const bool was_out = arc.frame_timer == 0;
    --arc.frame_timer;
    if (was_out) {
        // `radius` holds the index of the person held, stored by arc_to_person; the person is
        // released only if still live.
        if (Thing* held = live_thing(arc.radius)) held->flags2 &= ~THING_FLAG2_FROZEN;
        remove_arc(arc);
        return;
    }
    const bool first_turn = arc.frame_timer == arc.frame_period - 1;
    // The first update always looks for a next target; later ones do so in 7 of 16 draws.
    if (!first_turn && (game_random() & 15) >= 7) return;
    const int32_t ex = pf::word(arc, pf::kArcEnd), ez = pf::word(arc, pf::kArcEnd + 2);
    // The end height is kept in units of 32 world units, while the search and the new arc take map
    // units.
    const int32_t ey = pf::word(arc, pf::kArcEnd + 1) * 32 >> 8;
    uint32_t best = 0;
    const int16_t next = find_nearest_target(arc.x >> 8, arc.y >> 8, arc.z >> 8, 0, best,
                                             pf::word(arc, pf::kArcDirection), kAnyGroup);
    // The new arc gets the time this one has left, already lowered by one, so each leap is shorter
    // than the last and the chain must run out.
    if (next != 0 && best < kChainReachSq)
        arc_to_person(ex, ey, ez, thing_at(next), arc.frame_timer, pf::word(arc, pf::kArcOwner));
}

void update_segment(SimpleThing& seg) {
    const bool was_out = seg.frame_timer == 0;
    --seg.frame_timer;
    if (was_out) {
        remove_arc(seg);
        return;
    }
    // A new segment has its timer at 5, so it grows on its first update and only then. Generation
    // 15 grows no more, which ends a chain that began at 1.
    if (seg.frame_timer == kSegmentGrowsAt && seg.state < kMaxGenerations) arc_along_object(&seg);
}

}  // namespace

int16_t arc_to_person(int32_t x, int32_t y, int32_t z, Thing* person, int32_t timer,
                      int16_t owner) {
    const int16_t index = new_arc(x, y, z, kArcToPerson);
    // With no record free the person is neither frozen nor hurt.
    if (index == 0) return 0;
    Thing& p = *person;
    p.flags2 |= THING_FLAG2_FROZEN;
    // x and z are in map units but y is in units of 32 world units, and the end point is stored
    // that way.
    int32_t ex = p.x >> 8, ey = p.y >> 5, ez = p.z >> 8;
    int32_t damage = weapon_def(WEAPON_ELECTRIC_MINE).damage;
    if (Thing* v = ridden_vehicle(p)) {
        // The offsets scatter the arc's end about the vehicle. The same range in y reaches only an
        // eighth as far, since its unit is smaller.
        ex += jitter();
        ey += jitter();
        ez += jitter();
        damage = kVehicleArcDamage;
        v->flags |= THING_FLAG_BURNING;
    }
    SimpleThing& a = *simple_thing_at(index);
    pf::set_word(a, pf::kArcEnd + 0, ex);
    pf::set_word(a, pf::kArcEnd + 1, ey);
    pf::set_word(a, pf::kArcEnd + 2, ez);
    // Setting both fields alike lets the update recognise its first turn, when the timer is one
    // below the period.
    a.frame_timer = a.frame_period = static_cast<int16_t>(timer);
    pf::set_word(a, pf::kArcDirection, compute_angle(ex - x, z - ez));
    a.radius = p.index;
    pf::set_word(a, pf::kArcOwner, owner);
    link_simple_thing_to_mapwho(index);
    sim_hooks.play_sound_at(index, kArcSample, 127, 64, 100, 0, 1);
    // The vector points from the person back to the arc's start, with the end height brought to
    // map units first.
    damage_thing(p.index, static_cast<int16_t>(damage), x - ex, y - (ey * 32 >> 8), z - ez, owner,
                 DAMAGE_ELECTRIC_SHOCK);
    // The shock breaks a persuasion (a follower the shock killed has been let go already).
    if (p.flags & THING_FLAG_PERSUADED) release_follower(&p);
    return index;
}

void update_electric_arc(SimpleThing* arc) {
    if (arc->subtype == kArcToPerson) {
        update_arc_to_person(*arc);
    } else if (arc->subtype == kArcSegment) {
        update_segment(*arc);
    }
}

// The start and end are in map units. The object, face and corner words stay 0 until the caller
// adds them with record_segment, which the growth of the next segment needs.
int16_t spawn_arc_segment(int32_t x, int32_t y, int32_t z, int32_t ex, int32_t ey, int32_t ez,
                          bool with_sound) {
    if (x < 0 || x > kMapUnitsSize || z < 0 || z > kMapUnitsSize) return 0;
    const int16_t index = new_arc(x, y, z, kArcSegment);
    if (index == 0) return 0;
    SimpleThing& s = *simple_thing_at(index);
    pf::set_word(s, pf::kArcEnd + 0, ex);
    pf::set_word(s, pf::kArcEnd + 1, ey);
    pf::set_word(s, pf::kArcEnd + 2, ez);
    s.radius = 50;
    s.frame_timer = s.frame_period = kSegmentTurns;
    link_simple_thing_to_mapwho(index);
    if (with_sound) sim_hooks.play_sound_at(index, kArcSample, 127, 64, 100, 0, 1);
    return index;
}

// Finds every other face of the object that uses the segment's corner, picks one at random and
// runs a new segment to the next point round that face. The chain ends when no such face exists or
// its corner cannot be placed.
void arc_along_object(SimpleThing* segment) {
    SimpleThing& seg = *segment;
    const int32_t object = pf::word(seg, pf::kArcObject);
    const int32_t own_face = pf::word(seg, pf::kArcFace);
    const uint16_t corner = static_cast<uint16_t>(pf::word(seg, pf::kArcCorner));
    const WorldObject* o = store_object(object);
    if (o == nullptr) return;
    struct Choice {
        int32_t face;
        uint16_t point;
    } choices[kMaxCorners];
    int32_t count = 0;
    auto collect = [&](int32_t face) {
        FaceCorners fc;
        // Leaving out the face just followed makes the path cross to another face at each step.
        if (face == own_face || !face_corners(face, fc)) return;
        // For a face with points 7, 8, 9 and the corner 8, the choice is 9; the remainder wraps
        // from the last point to the first. Choices beyond 64 are dropped.
        for (int32_t k = 0; k < fc.count && count < kMaxCorners; ++k)
            if (fc.points[k] == corner) choices[count++] = {face, fc.points[(k + 1) % fc.count]};
    };
    for (int32_t f = 0; f < o->face_count; ++f) collect(o->first_face + f);
    // Quads are passed as negative numbers, the form face_corners and the stored face word use.
    for (int32_t q = 0; q < o->quad_count; ++q) collect(-(o->first_quad + q));
    // This also keeps the remainder below from dividing by zero.
    if (count == 0) return;
    const Choice& c = choices[(game_random() + game_turn) % static_cast<uint32_t>(count)];
    int32_t x, y, z;
    if (!corner_at(*o, c.point, x, y, z)) return;
    // The new segment starts where the old one ends, so the two join; its sound plays on odd turns
    // only.
    const int16_t s = spawn_arc_segment(pf::word(seg, pf::kArcEnd), pf::word(seg, pf::kArcEnd + 1),
                                        pf::word(seg, pf::kArcEnd + 2), x, y, z, game_turn & 1);
    if (s != 0) record_segment(s, object, c.face, c.point, static_cast<uint16_t>(seg.state + 1));
}

// Starts two chains from the struck point, one to each of two corners of the face that the
// collision link leads to.
void arc_over_struck_face(int32_t x, int32_t y, int32_t z, int32_t link) {
    const ColVectLink* entry = col_vect_link_at(static_cast<uint32_t>(link));
    if (entry == nullptr || !is_thing_index(entry->owner)) return;
    const ColVect* vector = col_vect_at(entry->col_vect);
    FaceCorners fc;
    if (vector == nullptr || !face_corners(vector->face, fc)) return;
    // face_corners has already checked the face number against its array, so it can index here.
    const int32_t object =
        vector->face > 0 ? object_faces[vector->face].object : object_faces4[-vector->face].object;
    const WorldObject* o = store_object(object);
    if (o == nullptr) return;
    // On a triangle these are the first and third corners; on a quad, in edge order, they are
    // opposite corners, so the chains set out in different directions.
    const int32_t picks[2] = {0, 2};
    for (int32_t n = 0; n < 2; ++n) {
        const uint16_t point = fc.points[picks[n]];
        int32_t cx, cy, cz;
        if (!corner_at(*o, point, cx, cy, cz)) continue;
        // Only the first of the pair asks for the sound, so one strike is not heard twice.
        const int16_t s = spawn_arc_segment(x, y, z, cx, cy, cz, n == 0);
        if (s != 0) record_segment(s, object, vector->face, point, 1);
    }
}
