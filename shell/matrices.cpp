/*
 * Builds, turns and multiplies 3 x 3 rotation matrices in fixed point, where 0x4000 stands for 1.
 * Products are summed in 64 bits and then cut to 32 by wrap32. Matrix products are scaled back by
 * 14 bits, but transform_vector and cross_product return unscaled sums that their callers must
 * shift. Turning a matrix bends its columns out of square, so turn_matrix rebuilds them through
 * cross products and normalise_matrix_column.
 */
#include "shell/matrices.h"

#include <cstring>

#include "shell/sine_table.h"
#include "shell/square_root_angle.h"
#include "shell/world_state.h"
#include "shell/wrapping_arith.h"

RotationMatrix rotation_matrices[kRotationMatrixCapacity];
uint16_t next_rotation_matrix = 1;

namespace {

// The shift rounds down, not towards zero: -1 stays -1 at any shift.
int32_t shift_down(int64_t v, int32_t bits) {
    return wrap32(v >> bits);
}

Vector3 column_of(const RotationMatrix& m, int32_t k) {
    return {m.m[0][k], m.m[1][k], m.m[2][k]};
}

void set_column(RotationMatrix& m, int32_t k, const Vector3& v) {
    m.m[0][k] = v.x;
    m.m[1][k] = v.y;
    m.m[2][k] = v.z;
}

// m[i][to] += (m[i][from] - m[i][to]) * amount / 512, the division rounding towards zero.
void blend_column(RotationMatrix& m, int32_t to, int32_t from, int32_t amount) {
    for (int32_t i = 0; i < 3; ++i) {
        int64_t step = (static_cast<int64_t>(m.m[i][from]) - m.m[i][to]) * amount / 512;
        m.m[i][to] = wrap32(m.m[i][to] + step);
    }
}

// Two perpendicular columns of length 0x4000 give a product of length 0x4000 x 0x4000; 14 bits
// less brings it back to 0x4000.
Vector3 cross_shifted(const Vector3& a, const Vector3& b) {
    Vector3 c;
    cross_product(c, a, b);
    return {c.x >> 14, c.y >> 14, c.z >> 14};
}

}  // namespace

uint32_t square_root_wide(uint64_t value) {
    if (value <= UINT32_MAX) return compute_square_root(static_cast<uint32_t>(value));
    // The start is not below the root and its square still fits in 64 bits; the steps then bring r
    // down until its square no longer exceeds the value.
    uint64_t r = UINT32_MAX;  // floor(sqrt(2^64 - 1))
    while (r * r > value) r = (r + value / r) / 2;
    while ((r + 1) * (r + 1) <= value) ++r;
    return static_cast<uint32_t>(r);
}

void matrix_identity(RotationMatrix& m) {
    std::memset(&m, 0, sizeof m);
    m.m[0][0] = m.m[1][1] = m.m[2][2] = 0x4000;
}

// Sines and cosines are halved first: two factors of 32768 multiply to 2^30, and 16 bits less is
// 0x4000. In the triple products the inner shift by 15 returns a product to the halved scale, so
// the last shift suits both terms. Three zero angles give the identity.
int32_t rotation_matrix(int32_t a, int32_t b, int32_t c, RotationMatrix& m) {
    const int64_t sa = sine_of(a) >> 1, ca = cosine_of(a) >> 1;
    const int64_t sb = sine_of(b) >> 1, cb = cosine_of(b) >> 1;
    const int64_t sc = sine_of(c) >> 1, cc = cosine_of(c) >> 1;
    m.m[0][0] = shift_down(cc * cb, 16);
    m.m[0][1] = shift_down(-(cb * sc), 16);
    m.m[0][2] = sine_of(b) >> 2;
    m.m[1][0] = shift_down(ca * sc + sb * ((sa * cc) >> 15), 16);
    m.m[1][1] = shift_down(ca * cc - sb * ((sa * sc) >> 15), 16);
    m.m[1][2] = shift_down(-(sa * cb), 16);
    m.m[2][0] = shift_down(sa * sc - sb * ((ca * cc) >> 15), 16);
    m.m[2][1] = shift_down(sc * ((ca * sb) >> 15) + sa * cc, 16);
    m.m[2][2] = shift_down(ca * cb, 16);
    return m.m[2][2];
}

// Amounts are in 512ths: 64 moves a column an eighth of the way, so an element of 0 blended with
// one of 16384 becomes 2048. With no turn at all the matrix is left untouched, sparing it the
// rounding of the rebuild.
void turn_matrix(RotationMatrix& m, int32_t a, int32_t b, int32_t c) {
    if (a == 0 && b == 0 && c == 0) return;
    if (a != 0) blend_column(m, 2, 0, a);
    if (b != 0) blend_column(m, 2, 1, b);
    if (c != 0) blend_column(m, 0, 1, c);
    // Column 2 keeps its blended direction. Column 1 is made perpendicular to it and to column 0,
    // and column 0 is then replaced from those two, so the order matters.
    normalise_matrix_column(m, 2);
    set_column(m, 1, cross_shifted(column_of(m, 2), column_of(m, 0)));
    normalise_matrix_column(m, 1);
    set_column(m, 0, cross_shifted(column_of(m, 1), column_of(m, 2)));
    normalise_matrix_column(m, 0);
}

void normalise_matrix_column(RotationMatrix& m, int32_t column) {
    uint64_t sum = 0;
    for (int32_t i = 0; i < 3; ++i) {
        int64_t e = m.m[i][column];
        sum += static_cast<uint64_t>(e * e);
    }
    // The + 1 keeps a zero column from dividing by zero.
    int64_t length = static_cast<int64_t>(square_root_wide(sum)) + 1;
    // Because of the added 1, a column (0x4000, 0, 0) with a root of 16384 comes out as 16383.
    for (int32_t i = 0; i < 3; ++i) {
        m.m[i][column] = wrap32(static_cast<int64_t>(m.m[i][column]) * 0x4000 / length);
    }
}

void multiply_matrices(RotationMatrix& out, const RotationMatrix& a, const RotationMatrix& b) {
    // Collected apart from `out`, which may therefore be the same matrix as `a` or `b`.
    RotationMatrix product;
    for (int32_t i = 0; i < 3; ++i) {
        for (int32_t j = 0; j < 3; ++j) {
            int64_t sum = 0;
            for (int32_t k = 0; k < 3; ++k) sum += static_cast<int64_t>(a.m[i][k]) * b.m[k][j];
            product.m[i][j] = shift_down(sum, 14);
        }
    }
    out = product;
}

// The result stays 0x4000 times too large: the identity turns (3, 0, 0) into (49152, 0, 0). An x
// of 131072 would already reach 2^31 there and wrap.
void transform_vector(Vector3& out, const RotationMatrix& m, const Vector3& v) {
    const int64_t x = v.x, y = v.y, z = v.z;
    Vector3 r;
    r.x = wrap32(m.m[0][0] * x + m.m[0][1] * y + m.m[0][2] * z);
    r.y = wrap32(m.m[1][0] * x + m.m[1][1] * y + m.m[1][2] * z);
    r.z = wrap32(m.m[2][0] * x + m.m[2][1] * y + m.m[2][2] * z);
    out = r;
}

// Swapping `a` and `b` negates the result; `out` may be either of them.
void cross_product(Vector3& out, const Vector3& a, const Vector3& b) {
    const int64_t ax = a.x, ay = a.y, az = a.z;
    Vector3 r;
    r.x = wrap32(ay * b.z - az * b.y);
    r.y = wrap32(az * b.x - ax * b.z);
    r.z = wrap32(ax * b.y - ay * b.x);
    out = r;
}

void register_matrices_world_state() {
    // A level start writes the matrices from number 1 on; number 0 is the one a vehicle
    // without a matrix of its own (comcur 0) turns.
    register_world_variable("rotation_matrices", rotation_matrices, sizeof rotation_matrices,
                            nullptr, LevelStart::kLeavesSome);
    register_world_variable("next_rotation_matrix", &next_rotation_matrix,
                            sizeof next_rotation_matrix,
                            [](std::span<uint8_t>) { next_rotation_matrix = 1; });
}
