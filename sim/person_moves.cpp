#include "sim/person_moves.h"

#include <algorithm>
#include <cstdlib>

#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/collision_vectors.h"
#include "sim/damage.h"
#include "sim/distances.h"
#include "sim/person_actions.h"
#include "sim/person_animations.h"
#include "sim/person_collision.h"
#include "sim/person_death.h"
#include "sim/person_frames.h"
#include "sim/person_voice.h"
#include "sim/sim_hooks.h"
#include "sim/walk_faces.h"
#include "sim/world_doors.h"
#include "sim/world_faces.h"

MoveContact last_move = {};

namespace {

constexpr int32_t kLastWorldUnit = 0x7FFFFF;
constexpr uint16_t kTickingSample = 79;
constexpr uint32_t kPassesPeopleForAState = 0x10;
constexpr uint8_t kCellNoWalking = 0x01 | 0x04;
constexpr uint8_t kLeftFace = 0x80;  // flags3, cleared when a person steps off its face
constexpr int32_t kSlidePush = 2048;

int32_t level_of(uint16_t mods, int shift) {
    return (mods >> shift) & 7;
}

bool is_dying_dead_or_burning(const Thing& p) {
    return p.state == ST_DIEING || p.state == ST_DEAD || p.state == ST_PERSON_BURNING ||
           (p.flags & THING_FLAG_DESTROYED);
}

int16_t saturated(int32_t value) {
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

// Mood and running cost reserve; a runner whose reserve runs low walks again.
void spend_stamina(Thing* p) {
    const int32_t cost = std::abs(p->mood >> 5) - level_of(p->mods, 6);
    if (cost > 0) p->reserve = saturated(p->reserve - cost);
    if (!(p->flags2 & THING_FLAG2_RUNNING)) return;
    if (p->flags & THING_FLAG_PLAYER_AGENT)
        p->reserve = saturated(p->reserve - (7 - 2 * level_of(p->mods, 0)));
    if (p->reserve >= p->reserve_max / 4 || p->state == ST_PERSON_BURNING) return;
    start_person_anim(p, get_weapon_anim_kind(p, 0));
    p->frame_timer = p->frame_period = 48;
    p->flags2 &= ~THING_FLAG2_RUNNING;
    p->speed = get_person_speed(p);
}

struct Step {
    Thing* p;
    int32_t dx, dz;  // world units
    int32_t tx, tz;  // the target
    int slides;
    int32_t wall = 0;  // the collision vector met, -1 for a cell off the map
};

enum class WallOutcome { kNone, kSlid, kStopped };

void aim(Step& s) {
    s.tx = s.p->x + s.dx;
    s.tz = s.p->z + s.dz;
}

// The step becomes its projection along the wall, pushed 1/32 of a cell towards the person's
// side of it. 64-bit products: a wall longer than half a cell overflows 32 bits.
void slide_along(Step& s, const ColVect& v) {
    const int64_t wx = int64_t{v.x2 - v.x1} * 256, wz = int64_t{v.z2 - v.z1} * 256;
    const int64_t length = std::max<int64_t>(
        octagonal_distance(static_cast<int32_t>(std::abs(wx)), static_cast<int32_t>(std::abs(wz))),
        10);
    const int64_t ux = wx * 65536 / length, uz = wz * 65536 / length;
    const int64_t along = (int64_t{s.dx} * ux + int64_t{s.dz} * uz) >> 16;
    int64_t dx = (along * ux) >> 16, dz = (along * uz) >> 16;
    const int64_t side = int64_t{v.x2 - v.x1} * ((s.p->z >> 8) - v.z1) -
                         int64_t{v.z2 - v.z1} * ((s.p->x >> 8) - v.x1);
    if (side > 0) {
        dx += (-uz * kSlidePush) >> 16;
        dz += (ux * kSlidePush) >> 16;
    } else if (side < 0) {
        dx += (uz * kSlidePush) >> 16;
        dz += (-ux * kSlidePush) >> 16;
    }
    s.dx = static_cast<int32_t>(dx);
    s.dz = static_cast<int32_t>(dz);
    aim(s);
}

// A building wall (a quad that is neither walkable nor a door) can be slid along.
bool may_slide(const Step& s, const ColVect& v) {
    if (s.slides <= 0 || (s.p->flags & THING_FLAG_PERSUADED)) return false;
    const ColVectLink* link = col_vect_link_at(step_walls.wall_link);
    if (link == nullptr || link->owner < 0 || v.face >= 0) return false;
    const ObjectFace4* q = quad_face(-v.face);
    return q != nullptr && !(q->flags & (kFaceWalkable | kQuadDoorOrPiece));
}

WallOutcome test_walls(Step& s, int32_t cx, int32_t cz) {
    s.wall = check_cell_col_vects(s.p, s.dx, s.dz, cx, cz);
    if (s.wall < 0) return WallOutcome::kStopped;
    if (s.wall == 0) return WallOutcome::kNone;
    const ColVect& v = *col_vect_at(static_cast<uint32_t>(s.wall));
    last_move.wall_on_negative_side =
        int64_t{v.x2 - v.x1} * ((s.tz >> 8) - v.z2) - int64_t{(s.tx >> 8) - v.x2} * (v.z2 - v.z1) <
        0;
    if (!may_slide(s, v)) return WallOutcome::kStopped;
    slide_along(s, v);
    --s.slides;
    last_move.slid = true;
    return WallOutcome::kSlid;
}

bool closed_to_walkers(const Thing& p, int32_t cx, int32_t cz) {
    if (p.object_face != 0 || cx < 0 || cx >= kMapCells || cz < 0 || cz >= kMapCells) return false;
    return (map_cell(cx, cz).cell_flags2 & kCellNoWalking) != 0;
}

enum class Loop { kAgain, kDone, kBlocked };

// A cell the step enters: a walker on the ground may not enter a closed cell (dropping that
// part of the step is one slide), else the walls of the cell count.
Loop enter_cell(Step& s, int32_t cx, int32_t cz, int32_t* dropped) {
    if (closed_to_walkers(*s.p, cx, cz)) {
        if (dropped == nullptr || s.slides <= 0 || (s.p->flags & THING_FLAG_PERSUADED)) {
            ++s.p->event_count;
            return Loop::kBlocked;
        }
        *dropped = 0;
        --s.slides;
        aim(s);
        return Loop::kAgain;
    }
    switch (test_walls(s, cx, cz)) {
        case WallOutcome::kSlid:
            return Loop::kAgain;
        case WallOutcome::kStopped:
            return Loop::kDone;
        case WallOutcome::kNone:
            break;
    }
    return Loop::kDone;
}

// The people and things at the target: 0 to go on, otherwise the move's result.
int32_t check_things(Step& s) {
    Thing* p = s.p;
    const int32_t blocker = find_collision(s.tx, p->y, s.tz, p);
    if (!(p->flags & (THING_FLAG_LOST | kPassesPeopleForAState))) {
        if (blocker != 0) ++p->event_count;
        return blocker;
    }
    // Passing through people: a blocker still counts, but only a vehicle stops the step.
    if (blocker == 0) {
        p->flags &= ~(THING_FLAG_LOST | kPassesPeopleForAState);
        return 0;
    }
    ++p->event_count;
    return !(p->flags & kPassesPeopleForAState) && (p->flags & THING_FLAG_AT_VEHICLE) ? 1 : 0;
}

// The target, the people, the area and the walls, sliding as allowed. 0 when
// the step may go on to its end (with s.wall the wall met), else the move's result.
int32_t find_way(Step& s) {
    Thing* p = s.p;
    for (;;) {
        if (s.tx < 0 || s.tx > kLastWorldUnit || s.tz < 0 || s.tz > kLastWorldUnit) return 1;
        if (const int32_t blocker = check_things(s); blocker != 0) return blocker;
        if (p->area_command != 0) {
            if (point_in_command_area(p->area_command, (s.tx + s.dx) >> 8, (s.tz + s.dz) >> 8)) {
                p->flags2 &= ~THING_FLAG2_OUT_OF_AREA;
            } else {
                p->flags2 |= THING_FLAG2_OUT_OF_AREA;
                return 1;
            }
        }
        const int32_t cx = p->x >> 16, cz = p->z >> 16;
        const WallOutcome here = test_walls(s, cx, cz);
        if (here == WallOutcome::kSlid) continue;
        if (here == WallOutcome::kStopped) return 0;
        const int32_t ncx = s.tx >> 16, ncz = s.tz >> 16;
        Loop next = Loop::kDone;
        if (ncz != cz) next = enter_cell(s, cx, ncz, &s.dz);
        if (next == Loop::kDone && s.wall == 0 && ncx != cx) next = enter_cell(s, ncx, cz, &s.dx);
        if (next == Loop::kDone && s.wall == 0 && ncx != cx && ncz != cz)
            next = enter_cell(s, ncx, ncz, nullptr);
        if (next == Loop::kAgain) continue;
        if (next == Loop::kBlocked) return 1;
        return 0;
    }
}

int32_t moved(Thing* p, int32_t x, int32_t y, int32_t z) {
    move_thing(p, x, y, z);
    p->shove_count = 0;
    p->flags2 |= THING_FLAG2_NO_SHOVE;
    return 0;
}

bool on_its_face(Thing* p, int32_t x, int32_t z) {
    const int32_t face = p->object_face;
    return face > 0 ? test_point_on_face(p, x, z, face) != 0
                    : test_point_on_face4(p, x, z, -face) != 0;
}

// On a walkable face, the person moves over it or onto a neighbouring one, and
// steps down only over the face's own edge.
int32_t move_on_face(Step& s) {
    Thing* p = s.p;
    if (on_its_face(p, s.tx, s.tz) || step_to_neighbour_face(p, s.tx, s.tz) != 0)
        return moved(p, s.tx, p->y, s.tz);
    const ColVect* v = s.wall > 0 ? col_vect_at(static_cast<uint32_t>(s.wall)) : nullptr;
    if (v == nullptr || v->face != p->object_face) return 1;
    p->object_face = 0;
    p->flags3 &= ~kLeftFace;
    return moved(p, s.tx, p->y, s.tz);
}

// On the ground, the edge of a walkable face is climbed when the target is on it.
int32_t move_on_ground(Step& s) {
    Thing* p = s.p;
    if (s.wall > 0) {
        const ColVect& v = *col_vect_at(static_cast<uint32_t>(s.wall));
        if (face_flags(v.face) & kFaceWalkable) {
            const int32_t on = v.face > 0 ? test_point_on_face(p, s.tx, s.tz, v.face)
                                          : test_point_on_face4(p, s.tx, s.tz, -v.face);
            if (on != 0) {
                p->object_face = v.face;
                return moved(p, s.tx, p->y, s.tz);
            }
            s.wall = 0;
        }
    }
    if (s.wall != 0) return 1;
    return moved(p, s.tx, ground_height_at(s.tx >> 8, s.tz >> 8), s.tz);
}

}  // namespace

void set_step_from_facing(Thing* person) {
    person->vx = kFacingSteps[person->facing & 7][0];
    person->vz = kFacingSteps[person->facing & 7][1];
}

int32_t move_person(Thing* p) {
    if (((32u * static_cast<uint32_t>(p->index) + game_turn) & 127) == 0) person_chatter(p, 0);
    if (p->subtype == kSelfExploding && !sim_hooks.is_sample_playing(p->index, kTickingSample))
        sim_hooks.play_sound_at(p->index, kTickingSample, 127, 64, 100, 255, 3);
    if (p->anim_kind == kWaitingPose) start_person_anim(p, 0);
    last_move = {};
    if (p->flags & (THING_FLAG_IN_VEHICLE | THING_FLAG_CARRIED)) return 1;
    spend_stamina(p);
    Step s{p, (p->vx * p->speed) >> 4, (p->vz * p->speed) >> 4, 0, 0, 0};
    aim(s);
    p->flags2 &= ~THING_FLAG2_NO_SHOVE;
    s.slides = (p->state == ST_WANDER || p->object_face != 0) ? 0 : 2;
    clear_step_walls();
    if (const int32_t result = find_way(s); result != 0) return result;
    if (s.wall < 0) return 1;
    // Razor wire slows the step to an eighth and strikes; it is no wall.
    const ColVectLink* link = s.wall > 0 ? col_vect_link_at(step_walls.wall_link) : nullptr;
    if (link != nullptr && link->owner < 0) {
        if (!is_dying_dead_or_burning(*p) &&
            razor_wire_strike(p, static_cast<int16_t>(-link->owner)))
            return 0;
        s.tx = p->x + s.dx / 8;
        s.tz = p->z + s.dz / 8;
        s.wall = 0;
    }
    if (step_walls.door_vector != 0) {
        p->flags2 |= THING_FLAG2_AT_DOOR;
        p->lastdist = 32000;
        if (open_door(step_walls.door_link) != 1) {
            last_move.at_open_door = !door_wall_locked(step_walls.door_link);
            return 1;
        }
        if (step_walls.door_side < 0) p->flags2 |= THING_FLAG2_ON_STRUCTURE;
        if (step_walls.door_side > 0) p->flags2 &= ~THING_FLAG2_ON_STRUCTURE;
        if (s.wall == step_walls.door_vector) s.wall = 0;
    }
    return p->object_face != 0 ? move_on_face(s) : move_on_ground(s);
}
