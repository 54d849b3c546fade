// What a person's step runs into: other people, vehicles, scenery and items around the point
// it steps to, and the walls of the map cells it crosses.
#pragma once

#include <cstdint>

struct Thing;

// The walls that the checks of one step met: the link of the last blocking wall, and the door
// wall with the side of it the person steps to (+1, -1 or 0).
struct StepWalls {
    uint16_t wall_link;
    uint16_t door_vector;
    uint16_t door_link;
    int8_t door_side;
};
extern StepWalls step_walls;

// Forgets the walls of the last step; before the first check of a step.
void clear_step_walls();
// The first Thing around (x, z) (world units) that blocks the person there: its index
// (negative for scenery), 1 off the map, 0 when nothing does. Marks the item or vehicle
// touched and sets the shove of a person the mover runs into.
int32_t find_collision(int32_t x, int32_t y, int32_t z, Thing* person);
// The wall of the cell that the person's step (dx, dz world units), doubled, crosses: its
// collision vector, 0 for none, -1 for a cell off the map. Records the wall's link and a
// door wall met (step_walls).
int32_t check_cell_col_vects(Thing* person, int32_t dx, int32_t dz, int32_t cx, int32_t cz);
// The first living person near the point (world units): its index, or 0.
int16_t find_person_near(int32_t x, int32_t y, int32_t z, int32_t radius);
// A persuaded person may go and fetch the weapon item it has come across.
void notice_item(Thing* person, int16_t item);
// The size of scenery by its sprite number (0: it never blocks).
int32_t scenery_size(uint16_t sprite);
