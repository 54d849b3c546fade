// Stand-in until the world records are built: the pools' base, the level arrays and the 3D
// store's counters navigation reads, empty, and flat ground.
#include "shell/services/ground_height.h"
#include "shell/services/level_arrays.h"
#include "shell/services/thing_pools.h"
#include "shell/services/world_objects.h"

uint8_t* things = nullptr;
MapCell* my_big_map = nullptr;
ObjectPoint* object_points = nullptr;
ObjectFace* object_faces = nullptr;
WorldObject* objects = nullptr;
ObjectFace4* object_faces4 = nullptr;
uint16_t next_object = 0;
uint16_t next_object_point = 0;
uint16_t next_object_face = 0;
uint16_t next_object_face4 = 0;

int32_t ground_height_at(int32_t, int32_t) {
    return 0;
}
