// Stand-in until the world 3D store is built: empty arrays and flat ground.
#include "shell/services/world_3d_store.h"

WorldObject* objects = nullptr;
ObjectPoint* object_points = nullptr;
ObjectFace* object_faces = nullptr;
ObjectFace4* object_faces4 = nullptr;
uint16_t next_object = 0;
uint16_t next_object_point = 0;
uint16_t next_object_face = 0;
uint16_t next_object_face4 = 0;

int32_t ground_height_at(int32_t, int32_t) {
    return 0;
}
