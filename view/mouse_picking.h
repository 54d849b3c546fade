// What lies under the mouse pointer, found while the frame is drawn: the renderers and
// emitters test what they draw against the pointer and keep the winner in the local player's
// record, where the mission interface reads it after the frame.
#pragma once

#include <cstdint>

#include "shell/services/players.h"
#include "view/poly_point.h"

// What pick_thing is, in the order in which a higher kind replaces a lower one.
enum PickKind : uint16_t {
    PICK_NOTHING = 0,
    PICK_CORPSE = 1,
    PICK_TURRET = 2,
    PICK_FACE = 3,
    PICK_VEHICLE = 4,
    PICK_ITEM = 5,
    PICK_PERSON = 7,
};

// The local player's record keeps what the pointer is over (a thing's index, a face index or
// a quad's negated index) and its kind.
inline uint16_t local_pick_kind() {
    return local_player_record().pointer_target[5];
}
inline int16_t local_pick_thing() {
    return static_cast<int16_t>(local_player_record().pointer_target[3]);
}
inline void set_local_pick(int16_t thing, uint16_t kind) {
    Player& p = local_player_record();
    p.pointer_target[3] = static_cast<uint16_t>(thing);
    p.pointer_target[5] = kind;
}

struct Thing;
// Picks the thing when the pointer lies within its radius of its projected position.
void pick_thing_under_mouse(Thing* thing, uint16_t kind);
// Offers a pickable triangle (screen vertices a, c, b in drawing order) of object face index
// (part 1) or of the first (part 2) or second (part 3) half of object quad index.
void pick_face_under_mouse(const PolyPoint* a, const PolyPoint* c, const PolyPoint* b,
                           uint16_t index, int32_t part);
