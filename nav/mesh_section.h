// The navigation meshes as a map file stores them: the current id, the initialised flag,
// the working copy and slots 1 to 3, then their triangle arrays and their point arrays.
#pragma once

#include <cstddef>
#include <cstdint>

#include "nav/mesh.h"

inline constexpr int32_t kMeshSectionSlots = 4;

#pragma pack(push, 1)
struct MeshSectionHeader {
    int32_t current_triangulation;
    int32_t triangulations_initialised;
    Triangulation slots[kMeshSectionSlots];
};
#pragma pack(pop)
static_assert(sizeof(MeshSectionHeader) == 248);
static_assert(offsetof(MeshSectionHeader, slots) == 8);

// The bytes a well-formed section at bytes spans (within available), or -1 when any count,
// capacity or index in it points outside its own arrays.
int32_t check_mesh_section(const uint8_t* bytes, uint32_t available);
// For the map loader: checks the section at a linear address of the loaded map image and
// installs it into the table with the array words pointing into the image (the loader then
// selects triangulation 1). Returns the bytes it spans, or -1 with the table unchanged.
int32_t attach_mesh_section(uint32_t linear, uint32_t available);
// For the data makers: the bytes and contents of the section for the table as it stands.
uint32_t mesh_section_size();
uint32_t write_mesh_section(uint8_t* out, uint32_t room);
