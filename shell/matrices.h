// Fixed-point orientation matrices (2.14, 0x4000 = 1.0) and the vector arithmetic around them.
// Everything is integer and exact, since vehicles and buildings turn by these every turn and
// their positions are world state.
#pragma once

#include <cstdint>

#include "shell/world_store_records.h"

struct Vector3 {
    int32_t x, y, z;
};
inline constexpr int32_t kMatrixOne = 0x4000;  // 1.0 in 2.14

// Room for the matrices of the map's moving buildings, the level's vehicles and turrets, the
// walking machines' parts and the one the 3D view borrows past the last.
inline constexpr uint16_t kRotationMatrixCapacity = 2000;

extern RotationMatrix rotation_matrices[kRotationMatrixCapacity];
extern uint16_t next_rotation_matrix;

void matrix_identity(RotationMatrix& m);
// The matrix of a turn about x by a, then y by b, then z by c (2048 to a turn); returns m22.
int32_t rotation_matrix(int32_t a, int32_t b, int32_t c, RotationMatrix& m);
// Turns by three small amounts (each blends two columns by n/512), then makes the matrix
// orthonormal again; nothing when all three are 0.
void turn_matrix(RotationMatrix& m, int32_t a, int32_t b, int32_t c);
// Scales column k (0 to 2) to length 0x4000 (one step short for a unit column, 0 stays 0).
void normalise_matrix_column(RotationMatrix& m, int32_t column);
// out = (A x B) >> 14; out may be A or B.
void multiply_matrices(RotationMatrix& out, const RotationMatrix& a, const RotationMatrix& b);
// out = matrix x vector, not shifted (the caller shifts).
void transform_vector(Vector3& out, const RotationMatrix& m, const Vector3& v);
// out = a x b, not shifted.
void cross_product(Vector3& out, const Vector3& a, const Vector3& b);

// floor(sqrt(value)) for values past 32 bits too; equal to compute_square_root below them.
uint32_t square_root_wide(uint64_t value);

void register_matrices_world_state();
