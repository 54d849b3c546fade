// What lies under the mouse pointer, found while the frame is drawn: the renderers and
// emitters test what they draw against the pointer and keep the winner in the local player's
// record, where the mission interface reads it after the frame.
#pragma once

#include <cstdint>

#include "shell/players.h"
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

// The agent whose owner's name the mission overlays write beside it (0 = none), and where.
extern int16_t name_label_agent;
extern int32_t name_label_x, name_label_y;

// Picks the thing when the pointer lies within its radius of its projected position.
void pick_thing_under_mouse(Thing* thing, uint16_t kind);
// Offers a pickable triangle (screen vertices a, c, b in drawing order) of object face index
// (part 1) or of the first (part 2) or second (part 3) half of object quad index.
void pick_face_under_mouse(const PolyPoint* a, const PolyPoint* c, const PolyPoint* b,
                           uint16_t index, int32_t part);
// The sprite tests, run right after the sprite of sort_sprites record `sprite` was composed
// (so that frame_offset_x and frame_offset_y describe it): a living person of another group,
// a dead one, an item or mine on the ground.
void pick_person_sprite(uint16_t sprite);
void pick_corpse_sprite(uint16_t sprite);
void pick_item_sprite(uint16_t sprite);
// Asks for the name of the agent's player beside the person of the sprite when the pointer is
// over it.
void request_name_label(uint16_t sprite, int16_t agent);

// 1 when (px, py) lies inside triangle a, b, c: P = A + s (B - A) / 256 + t (C - A) / 256 with
// s >= 0, t >= 0 and s + t < 256; 0 for a degenerate triangle.
int32_t point_in_triangle(int32_t px, int32_t py, int32_t ax, int32_t ay, int32_t bx, int32_t by,
                          int32_t cx, int32_t cy);
