// Doors: a quad of the 3D store whose flags have kQuadDoorOrPiece opens as a person walks
// into its wall. The door is a SimpleThing (type 20) that names its quad (in `value`), is
// named by the quad in place of a walk header, keeps its kind in `anim_base` and runs its
// frames over the quad's texture: states 1 opening, 3 open, 2 closing, then it goes.
#pragma once

#include <cstdint>

struct SimpleThing;

inline constexpr uint16_t kDoorOpening = 1, kDoorClosing = 2, kDoorOpen = 3;
inline constexpr uint32_t kDoorTouched = 1u << 0;  // door flags
inline constexpr uint32_t kDoorIsOpen = 1u << 1;

void update_door(SimpleThing* door, int16_t index);
// The quad's texture shows frame `frame` of the door kind.
void set_door_frame(uint16_t frame, uint16_t kind, int32_t quad);
// A person's step met the door wall of the collision link: 1 when the door is open, 0 when it
// is shut (it starts to open unless its building is locked).
int32_t open_door(uint16_t link);
// Whether the building owning the wall of the collision link is locked (its doors stay shut).
bool door_wall_locked(uint16_t link);
