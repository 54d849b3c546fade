// The one step with which every walking state moves a person: its speed applied to its step
// vector, kept inside the map and its command's area, stopped by people, vehicles, scenery,
// blocked cells and walls, slid along building walls, through doors, struck by razor wire,
// carried onto and over walkable faces, set on the ground or the face, and relinked.
#pragma once

#include <cstdint>

struct Thing;

// The step vectors (x, z) of the eight facings, scaled to 256; facing 0 is +z, 2 is +x.
inline constexpr int32_t kFacingSteps[8][2] = {{0, 256},  {181, 181},   {256, 0},  {181, -181},
                                               {0, -256}, {-181, -181}, {-256, 0}, {-181, 181}};

// What the last move met, for the walkers that turn when blocked.
struct MoveContact {
    bool slid;                   // it slid along a wall
    bool wall_on_negative_side;  // the wall it met lies on the negative side of its step
    bool at_open_door;           // it waits at a door that is opening for it
};
extern MoveContact last_move;

// One step: 0 when the person moved; otherwise 1 (the map's edge, a blocked cell, its area, a
// wall, a shut door, the edge of its face) or the index of the person, vehicle or scenery
// (negative) in its way.
int32_t move_person(Thing* person);

// The person's step vector from its facing.
void set_step_from_facing(Thing* person);
