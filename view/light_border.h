// The dark border of the city: after a map's lights are in place the outer cells, their
// quick lights and the vertices of buildings near the edge are darkened. Every call darkens
// again, so the callers fade a freshly loaded map once.
#pragma once

#include <cstdint>

void fade_map_border();
#include "shell/world_store_records.h"

// Scales a vertex's light level and the weights of its chain by level (0 to 256) x 140 / 256.
void fade_face_vertex(ObjectFace& face, int vertex, int32_t level);
void fade_face_vertex(ObjectFace4& quad, int vertex, int32_t level);
