// Shared set-up for the navigation tests: mesh arrays in a fresh address space, meshes
// built by hand from corner lists, and a check of the mesh's invariants.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "nav/mesh.h"

struct HandPoint {
    int32_t x, y;
};
struct HandTriangle {
    uint16_t a, b, c;  // corners in the mesh's winding (orientation -1)
};

class NavTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Zeroed linear memory from the memory manager.
    uint32_t reserve_linear(uint32_t bytes);
    // Arrays for capacity triangles in slot id, which becomes current.
    void give_mesh(int32_t id, int32_t capacity);
    // Slot id holds the framed empty mesh and is current.
    void framed_mesh(int32_t id = 1, int32_t capacity = 4000);
    // Slot id holds exactly these points and triangles, neighbours found from shared edges,
    // every edge open and every kind 0.
    void hand_mesh(const std::vector<HandPoint>& points, const std::vector<HandTriangle>& triangles,
                   int32_t id = 1);
    // A strip of cells of `width` map units along x, two triangles each: cell i holds
    // triangle 2i = (B_i, T_i, B_i+1) and 2i + 1 = (T_i, T_i+1, B_i+1), with B_i = (i w, 0)
    // and T_i = (i w, w), points B_i = 2i and T_i = 2i + 1. Triangle k neighbours k - 1 and
    // k + 1 only.
    void strip_mesh(int32_t cells, int32_t width = 100, int32_t id = 1);
    // A grid of columns x rows squares of `size` map units from the origin. Square (c, r)
    // holds triangle 2 (r columns + c) = (BL, TL, BR) and the next one (TL, TR, BR).
    void grid_mesh(int32_t columns, int32_t rows, int32_t size = 100, int32_t id = 1);
};

inline int32_t grid_lower(int32_t columns, int32_t c, int32_t r) {
    return 2 * (r * columns + c);
}
inline int32_t grid_upper(int32_t columns, int32_t c, int32_t r) {
    return 2 * (r * columns + c) + 1;
}

// Every triangle in use winds the right way, every neighbour names it back across the same
// edge, and the in-use counts match the arrays.
::testing::AssertionResult mesh_is_consistent();
// The triangle holding the directed edge between two vertices (map units), or -1.
int32_t triangle_with_edge(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* edge);
