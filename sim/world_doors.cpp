/*
 * Runs each door as a small state machine tied to a wall's quad. When a person meets the wall,
 * open_door makes a door record linked with the quad both ways, or marks the existing one as
 * touched, and reports it open only once it has opened fully. update_door must then run every turn
 * to step the frames, hold the door open, close it, and at last unlink and free the record, so a
 * shut door has none.
 */
#include "sim/world_doors.h"

#include "shell/thing_pools.h"
#include "sim/collision_vectors.h"
#include "sim/person_collision.h"
#include "sim/sim_hooks.h"
#include "sim/walk_faces.h"
#include "sim/world_faces.h"

namespace {

struct DoorKind {
    uint8_t page, u, v, width, height, frames;
};
constexpr DoorKind kDoorKinds[] = {
    {2, 0, 32, 32, 32, 5},
    {2, 96, 96, 16, 32, 5},
    {2, 96, 96, 16, 32, 5},
};
constexpr uint16_t kLastDoorKind = 2;
constexpr uint32_t kLockedBuilding = 0x00000800;
constexpr int32_t kNobodyNear = 100;
constexpr int32_t kOpenTurns = 7;
constexpr uint16_t kCloseSound = 53, kOpenSound = 50;

// A door kind from a record that may hold anything: the table has three.
const DoorKind& door_kind(uint16_t kind) {
    return kDoorKinds[kind > kLastDoorKind ? kLastDoorKind : kind];
}

// The door that the quad names, when that is a door still in use.
SimpleThing* door_of(const ObjectFace4& q) {
    const int32_t door = q.walk_header;
    if (!is_simple_thing_index(door)) return nullptr;
    SimpleThing* s = simple_thing_at(door);
    return s->type == THING_TYPE_DOOR ? s : nullptr;
}

bool building_locked(int16_t owner) {
    return is_thing_index(owner) && (thing_at(owner)->flags & kLockedBuilding) != 0;
}

// The quad must already be checked, since it is used here without a null test. When no record can
// be had this gives 0, and the next touch tries again.
int16_t make_door(const ColVect& wall, int32_t quad) {
    if (simple_things_in_use >= kSimpleThingLimit) return 0;
    const int16_t index = allocate_simple_thing();
    if (!is_simple_thing_index(index)) return 0;
    SimpleThing* door = simple_thing_at(index);
    door->type = THING_TYPE_DOOR;
    door->state = kDoorOpening;
    door->anim_base = 0;
    door->frame = 0;
    // The sum shifted by 7 is the midpoint times 256: ends at 100 and 300 give 51200, which is 200
    // * 256.
    door->x = (wall.x1 + wall.x2) << 7;
    door->y = (wall.y1 + wall.y2) << 7;
    door->z = (wall.z1 + wall.z2) << 7;
    door->value = static_cast<uint16_t>(quad);
    quad_face(quad)->walk_header = index;
    sim_hooks.play_sound_at(index, kOpenSound, 127, 64, 100, 0, 1);
    return index;
}

}  // namespace

// Rewrites the texture record, not the quad, so any other quad naming that texture changes too.
// Frames lie side by side: frame 2 of kind 0 spans u from 64 to 96.
void set_door_frame(uint16_t frame, uint16_t kind, int32_t quad) {
    const ObjectFace4* q = quad_face(quad);
    if (q == nullptr || textures == nullptr || q->texture == 0 || q->texture >= next_texture)
        return;
    const DoorKind& k = door_kind(kind);
    QuadTexture& t = textures[q->texture];
    const auto left = static_cast<uint8_t>(k.u + frame * k.width);
    const auto right = static_cast<uint8_t>(left + k.width);
    const uint8_t top = k.v, bottom = static_cast<uint8_t>(k.v + k.height);
    t.page = k.page;
    t.corners[0] = {left, bottom};
    t.corners[1] = {left, top};
    t.corners[2] = {right, bottom};
    t.corners[3] = {right, top};
}

void update_door(SimpleThing* door, int16_t index) {
    const uint16_t frames = door_kind(door->anim_base).frames;
    const int32_t quad = door->value;
    // A touch counts only once the door is closing, as the opening and open states wipe the flag.
    // The door turns back from its present frame, and the switch below already opens it one step
    // in this call.
    if ((door->flags & kDoorTouched) && door->state != kDoorOpening && door->state != kDoorOpen) {
        door->state = kDoorOpening;
        door->flags &= ~kDoorTouched;
    }
    switch (door->state) {
        case kDoorOpening:
            door->flags &= ~kDoorTouched;
            ++door->frame;
            if (door->frame < frames) {
                set_door_frame(door->frame, door->anim_base, quad);
                break;
            }
            // With 5 frames, 1 to 4 are shown and the fifth step ends here; frame returns to 4, so
            // that closing starts from the picture on show.
            door->state = kDoorOpen;
            door->frame_timer = kOpenTurns;
            --door->frame;
            door->flags |= kDoorIsOpen;
            break;
        case kDoorOpen:
            door->flags &= ~kDoorTouched;
            if (door->frame_timer != 0) {
                --door->frame_timer;
                break;
            }
            // The timer stays at 0, so this is asked again each turn until nobody is near.
            if (find_person_near(door->x, door->y, door->z, kNobodyNear) != 0) break;
            door->state = kDoorClosing;
            // A closing door is no longer open: whoever walks into it waits for it to
            // open again.
            door->flags &= ~kDoorIsOpen;
            sim_hooks.play_sound_at(index, kCloseSound, 127, 64, 100, 0, 1);
            break;
        case kDoorClosing:
            --door->frame;
            // Frame 0 is still shown; the next decrement wraps to a large number, and that ends
            // the closing, so the field must stay unsigned.
            if (door->frame <= frames) {
                set_door_frame(door->frame, door->anim_base, quad);
                break;
            }
            // Unlinking comes before freeing, so the quad does not go on naming a record that may
            // be reused.
            if (ObjectFace4* q = quad_face(quad); q != nullptr && q->walk_header == index)
                q->walk_header = 0;
            free_simple_thing(index);
            break;
        default:
            break;
    }
}

bool door_wall_locked(uint16_t link) {
    const ColVectLink* l = col_vect_link_at(link);
    return l != nullptr && building_locked(l->owner);
}

int32_t open_door(uint16_t link) {
    const ColVectLink* l = col_vect_link_at(link);
    const ColVect* wall = l ? col_vect_at(l->col_vect) : nullptr;
    // The lock is tested before the door's state, so even an open door refuses people once its
    // building is locked.
    if (wall == nullptr || building_locked(l->owner)) return 0;
    // Walls name quads by negative numbers; a triangle's positive one turns negative here and
    // quad_face refuses it.
    const int32_t quad = -wall->face;
    ObjectFace4* q = quad_face(quad);
    if (q == nullptr) return 0;
    if (SimpleThing* door = door_of(*q)) {
        door->flags |= kDoorTouched;
        return (door->flags & kDoorIsOpen) ? 1 : 0;
    }
    make_door(*wall, quad);
    return 0;
}
