// Stand-in until the world records are built: the level arrays navigation reads.
#pragma once

#include <cstdint>

struct MapCell;
struct ObjectPoint;
struct ObjectFace;
struct ObjectFace4;
struct WorldObject;

extern MapCell* my_big_map;
extern ObjectPoint* object_points;
extern ObjectFace* object_faces;
extern WorldObject* objects;
extern ObjectFace4* object_faces4;
