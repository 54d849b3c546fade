// The skeleton's 2.14 matrices: turns about a part's own axes, kept at unit length, and the
// rebuild that keeps the rows square to each other as the errors pile up.
#include "shell/matrices.h"
#include "shell/sine_table.h"
#include "sim/mech.h"

namespace {

// Bounds for a squared length in 2.14, where one is 0x4000: a row passes when it is at most one
// step off.
constexpr int64_t kHigh = 0x4001, kLow = 0x3FFF;

// a x b >> 16, wide.
int32_t mul16(int64_t a, int64_t b) {
    return static_cast<int32_t>((a * b) >> 16);
}

// The squared length, in 2.14. Each square is shifted down before it is added, so small entries
// vanish: 127 squared is 16129 and counts 0, while 128 squared is 16384 and counts 1.
int64_t row_length(const int32_t row[3]) {
    int64_t l = 0;
    for (int i = 0; i < 3; ++i) l += (int64_t{row[i]} * row[i]) >> 14;
    return l;
}

// Turns two rows into each other by a 16.16 cosine and sine; sign_a picks the direction. Both
// results are worked out from the old rows before either is stored.
void turn_rows(int32_t a[3], int32_t b[3], int32_t c, int32_t s, int32_t sign_a) {
    int32_t na[3], nb[3];
    for (int i = 0; i < 3; ++i) {
        na[i] = mul16(c, a[i]) + mul16(sign_a * s, b[i]);
        nb[i] = mul16(c, b[i]) + mul16(-sign_a * s, a[i]);
    }
    for (int i = 0; i < 3; ++i) {
        a[i] = na[i];
        b[i] = nb[i];
    }
}

// Cosine and sine in 16.16, so {0x10000, 0} is no turn at all.
struct Turn {
    int32_t c, s;
};

// Rows as points turned about an axis: (x, y, z) by the pair of coordinates it moves.
void turn_point(int32_t v[3], int32_t i, int32_t j, Turn t, int32_t sign) {
    const int32_t a = v[i], b = v[j];
    v[i] = mul16(a, t.c) + mul16(b, sign * t.s);
    v[j] = mul16(b, t.c) + mul16(a, -sign * t.s);
}

// The turn that brings (along, across) onto the first axis. For 3, 4 and length 5 it gives 39321
// and 52428, which are 0.6 and 0.8 in 16.16. A zero length has no direction and gives no turn.
Turn turn_from(int64_t along, int64_t across, uint32_t length) {
    if (length == 0) return {0x10000, 0};
    return {static_cast<int32_t>((along << 16) / length),
            static_cast<int32_t>((across << 16) / length)};
}

}  // namespace

void normalise_mech_row(int32_t row[3], int32_t fallback_axis) {
    int64_t l = row_length(row);
    // A zero here may only mean that the entries are too small to measure, so they are scaled up
    // and measured again. A row that is truly zero becomes the unit vector along fallback_axis.
    if (l == 0) {
        for (int i = 0; i < 3; ++i) row[i] = static_cast<int32_t>(int64_t{row[i]} * 65536);
        l = row_length(row);
        if (l == 0) {
            row[0] = row[1] = row[2] = 0;
            row[fallback_axis] = static_cast<int32_t>(kMatrixOne);
            return;
        }
    }
    // Halving the entries quarters the squared length. The two loops bring it to between 0x1000
    // and 0x10000, a length between a half and two, which the steps below can correct.
    while (l > 0x10000) {
        for (int i = 0; i < 3; ++i) row[i] /= 2;
        l /= 4;
    }
    while (l < 0x1000) {
        for (int i = 0; i < 3; ++i) row[i] *= 2;
        l *= 4;
    }
    // The steps are a half, a quarter and so on of the row, added or taken away by the length
    // measured each time. A row {0x8000, 0, 0} measures 0x10000, loses 0x4000 and passes on the
    // second round.
    int32_t step[3] = {row[0] / 2, row[1] / 2, row[2] / 2};
    for (int n = 0; n < 10; ++n) {
        l = row_length(row);
        if (l >= kLow && l <= kHigh) return;
        const int32_t sign = l > kHigh ? -1 : 1;
        for (int i = 0; i < 3; ++i) {
            row[i] += sign * step[i];
            step[i] /= 2;
        }
    }
}

// Turns the matrix about one of its own rows by mixing the other two, then restores the length of
// those two only. It does not square the rows to each other: the caller runs
// orthonormalise_mech_matrix after its last turn.
void rotate_mech_matrix(MechMatrix& m, int32_t angle, int32_t axis) {
    const int32_t c = cosine_of(angle);
    int32_t s = sine_of(angle);
    if (s == -0x10000) s = -0xFFFF;
    switch (axis) {
        case 0:
            turn_rows(m[1], m[2], c, s, 1);
            normalise_mech_row(m[1], 2);
            normalise_mech_row(m[2], 2);
            return;
        case 1:
            turn_rows(m[0], m[2], c, s, -1);
            normalise_mech_row(m[0], 2);
            normalise_mech_row(m[2], 2);
            return;
        default:
            turn_rows(m[0], m[1], c, s, 1);
            normalise_mech_row(m[0], 2);
            normalise_mech_row(m[1], 2);
            return;
    }
}

// Finds the turns that lay the first row along x and the second in the xy plane, then builds a new
// matrix by undoing them. The first row keeps its direction and the second only its side of the
// plane they share; the third is never read, and its old value is lost.
void orthonormalise_mech_matrix(MechMatrix& m) {
    const int64_t g = m[0][0], h = m[0][1], k = m[0][2];
    const uint32_t o = square_root_wide(static_cast<uint64_t>(g * g + k * k));
    const uint32_t w = square_root_wide(static_cast<uint64_t>(g * g + h * h + k * k));
    const Turn y = turn_from(g, k, o);
    const Turn z = w == 0 ? Turn{0x10000, 0} : turn_from(o, h, w);
    int32_t r1[3] = {m[1][0], m[1][1], m[1][2]};
    // About y, then about z: the first row comes to lie along x.
    turn_point(r1, 0, 2, y, 1);
    turn_point(r1, 0, 1, z, 1);
    const int64_t p = r1[1], q = r1[2];
    const Turn x = turn_from(p, q, square_root_wide(static_cast<uint64_t>(p * p + q * q)));
    // Each unit axis is taken back through the same turns with the sign reversed and in the
    // opposite order, x, z, y; another order would not undo them.
    for (int r = 0; r < 3; ++r) {
        int32_t v[3] = {0, 0, 0};
        v[r] = static_cast<int32_t>(kMatrixOne);
        turn_point(v, 1, 2, x, -1);
        turn_point(v, 0, 1, z, -1);
        turn_point(v, 0, 2, y, -1);
        for (int i = 0; i < 3; ++i) m[r][i] = v[i];
    }
    // The products round down, so the rebuilt rows can be slightly off unit length.
    for (auto& row : m) normalise_mech_row(row, 0);
}
