/*
 * Tests of fixed-point 3x3 rotation matrices, in which 0x4000 stands for 1.0 and 2048 angle steps
 * make a turn. Matrices built from three angles are compared with floating point, while turning,
 * normalising and multiplying are checked against results worked out by hand. Integer rounding is
 * part of what is tested: shifts round down, divisions round towards zero, and normalising divides
 * by the length plus one. Changing any of these steps changes the exact numbers expected here.
 */
#include "shell/matrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

#include "shell/sine_table.h"

namespace {

constexpr double kTurn = 6.283185307179586;

// Fills row by row: value i goes to row i / 3, column i % 3, so the fifth value (i = 4) lands in
// the centre. At most nine values fit, and missing ones stay 0.
RotationMatrix make(std::initializer_list<int32_t> values) {
    RotationMatrix m{};
    int32_t i = 0;
    for (int32_t v : values) {
        m.m[i / 3][i % 3] = v;
        ++i;
    }
    return m;
}

TEST(SineTable, KnownValuesAndPeriod) {
    struct Case {
        int32_t angle, value;
    };
    // 65536 sin(a / 2048 of a turn), rounded.
    for (Case c : {Case{0, 0}, Case{512, 65536}, Case{1024, 0}, Case{1536, -65536},
                   Case{256, 46341}, Case{1280, -46341}, Case{171, 32826}, Case{1, 201}}) {
        EXPECT_EQ(sine_table[c.angle], c.value) << c.angle;
    }
    // The table runs a quarter turn past the full one, so the cosine of 0 to 2047, the sine 512
    // steps on, can be read without wrapping the index.
    for (int32_t a = 0; a < 512; ++a) EXPECT_EQ(sine_table[a + 2048], sine_table[a]);
    EXPECT_EQ(cosine_of(0), 65536);
    EXPECT_EQ(cosine_of(2048 + 512), 0);
    EXPECT_EQ(sine_of(-512), -65536);
}

TEST(RotationMatrix, ZeroAnglesGiveTheIdentity) {
    // Starts from other values so that an element left unwritten would show.
    RotationMatrix m = make({1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(rotation_matrix(0, 0, 0, m), 0x4000);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m.m[r][c], r == c ? 0x4000 : 0) << r << c;
    }
}

// R = Rx(a) Ry(b) Rz(c) in floating point, times 0x4000.
double float_element(int32_t a, int32_t b, int32_t c, int r, int col) {
    double sa = std::sin(a * kTurn / 2048), ca = std::cos(a * kTurn / 2048);
    double sb = std::sin(b * kTurn / 2048), cb = std::cos(b * kTurn / 2048);
    double sc = std::sin(c * kTurn / 2048), cc = std::cos(c * kTurn / 2048);
    double rx[3][3] = {{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}};
    double ry[3][3] = {{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}};
    double rz[3][3] = {{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}};
    double xy[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) xy[i][j] += rx[i][k] * ry[k][j];
    double e = 0;
    for (int k = 0; k < 3; ++k) e += xy[r][k] * rz[k][col];
    return e * 0x4000;
}

TEST(RotationMatrix, MatchesTheTurnsAboutXThenYThenZ) {
    std::mt19937 rng(5);
    for (int n = 0; n < 200; ++n) {
        // Angles run from -2048 to 2047, so negative ones are covered as well.
        int32_t a = static_cast<int32_t>(rng() % 4096) - 2048;
        int32_t b = static_cast<int32_t>(rng() % 4096) - 2048;
        int32_t c = static_cast<int32_t>(rng() % 4096) - 2048;
        RotationMatrix m;
        int32_t m22 = rotation_matrix(a, b, c, m);
        EXPECT_EQ(m22, m.m[2][2]);
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                // Table values and shifted products are both rounded, so each element may be off
                // by 3 units of 1/0x4000.
                EXPECT_NEAR(m.m[r][col], float_element(a, b, c, r, col), 3.0)
                    << a << " " << b << " " << c << " [" << r << "][" << col << "]";
            }
        }
    }
}

TEST(RotationMatrix, QuarterTurnAboutYExactly) {
    // sin 512 = 65536, cos 512 = 0: halved 32768 and 0; m02 takes the full sine >> 2.
    RotationMatrix m;
    rotation_matrix(0, 512, 0, m);
    EXPECT_EQ(m.m[0][0], 0);
    EXPECT_EQ(m.m[0][2], 0x4000);
    EXPECT_EQ(m.m[1][1], 0x4000);   // (32768 * 32768 - 0) >> 16
    EXPECT_EQ(m.m[2][0], -0x4000);  // (0 - 32768 * ((32768 * 32768) >> 15)) >> 16
    EXPECT_EQ(m.m[2][2], 0);
}

TEST(TurnMatrix, NoTurnLeavesEvenABadMatrixAlone) {
    // Column 1 is (0, 99999, 0), which normalising would turn into (0, 16383, 0). The bytes stay
    // equal only if zero angles skip the rebuilding of the columns as well as the turn.
    RotationMatrix m = make({5, 0, 0, 0, 99999, 0, 3, 0, -7});
    RotationMatrix before = m;
    turn_matrix(m, 0, 0, 0);
    EXPECT_EQ(std::memcmp(&m, &before, sizeof m), 0);
}

// The turn worked out step by step for one small turn of the identity about the vertical
// column: column 0 moves 64/512 of the way towards column 1, then the columns are rebuilt.
TEST(TurnMatrix, OneStepByHand) {
    RotationMatrix m;
    matrix_identity(m);
    turn_matrix(m, 0, 0, 64);
    // Column 0 becomes (16384 - 2048, 2048, 0). Column 2 (0, 0, 16384) normalised:
    // length sqrt(16384^2) + 1 = 16385, so 16384 * 16384 / 16385 = 16383.
    // Column 1 = (col2 x col0) >> 14 = (-16383 * 2048, 16383 * 14336, 0) >> 14
    //          = (-2048, 14335, 0) (floor of -2047.875 and 14335.125).
    // Its length: sqrt(2048^2 + 14335^2) = 14480.5.. -> 14480, + 1 = 14481;
    //   -2048 * 16384 / 14481 = -2317 (towards zero), 14335 * 16384 / 14481 = 16218.
    // Column 0 = (col1 x col2) >> 14 = (16218 * 16383, 2317 * 16383, 0) >> 14 = (16217, 2316, 0);
    //   length sqrt(16217^2 + 2316^2) = 16381.5.. -> 16381, + 1 = 16382;
    //   16217 * 16384 / 16382 = 16218, 2316 * 16384 / 16382 = 2316.
    EXPECT_EQ(m.m[0][0], 16218);
    EXPECT_EQ(m.m[1][0], 2316);
    EXPECT_EQ(m.m[2][0], 0);
    EXPECT_EQ(m.m[0][1], -2317);
    EXPECT_EQ(m.m[1][1], 16218);
    EXPECT_EQ(m.m[2][1], 0);
    EXPECT_EQ(m.m[0][2], 0);
    EXPECT_EQ(m.m[1][2], 0);
    EXPECT_EQ(m.m[2][2], 16383);
}

TEST(TurnMatrix, StaysOrthonormalOverManyTurns) {
    std::mt19937 rng(11);
    RotationMatrix m;
    rotation_matrix(100, 700, 1500, m);
    for (int n = 0; n < 2000; ++n) {
        // Each angle is -20 to 20. The language leaves the order of the three draws open, so the
        // matrices may differ between compilers; the checks below do not depend on it.
        turn_matrix(m, static_cast<int32_t>(rng() % 41) - 20, static_cast<int32_t>(rng() % 41) - 20,
                    static_cast<int32_t>(rng() % 41) - 20);
    }
    for (int i = 0; i < 3; ++i) {
        double length = 0;
        for (int r = 0; r < 3; ++r) length += double(m.m[r][i]) * m.m[r][i];
        // The length settles near 16383 rather than 16384 because the divisor is the length plus
        // one.
        EXPECT_NEAR(std::sqrt(length), 16383, 3) << i;
        for (int j = i + 1; j < 3; ++j) {
            double dot = 0;
            for (int r = 0; r < 3; ++r) dot += double(m.m[r][i]) * m.m[r][j];
            // The dot product over 16384 is the cosine between two columns times 0x4000, so 8
            // allows about 0.03 degrees off square.
            EXPECT_LT(std::abs(dot / 16384), 8) << i << j;
        }
    }
}

TEST(NormaliseMatrixColumn, Cases) {
    struct Case {
        int32_t x, y, z, ex, ey, ez;
    };
    // length + 1 = floor(sqrt) + 1; each element * 16384 / (length + 1), towards zero.
    for (Case c :
         {Case{0, 0, 0, 0, 0, 0}, Case{0x4000, 0, 0, 0x3FFF, 0, 0}, Case{3, 4, 0, 8192, 10922, 0},
          Case{-300, 0, 400, -9810, 0, 13081}, Case{100000, 0, 0, 16383, 0, 0}}) {
        // The vector goes into column 1. For (3, 4, 0) the length is 5 and the divisor 6, giving 3
        // * 16384 / 6 = 8192 and 4 * 16384 / 6 = 10922. The added one also keeps the zero vector
        // from dividing by zero.
        RotationMatrix m = make({0, c.x, 0, 0, c.y, 0, 0, c.z, 0});
        normalise_matrix_column(m, 1);
        EXPECT_EQ(m.m[0][1], c.ex) << c.x;
        EXPECT_EQ(m.m[1][1], c.ey) << c.x;
        EXPECT_EQ(m.m[2][1], c.ez) << c.x;
        EXPECT_EQ(m.m[0][0], 0);
    }
}

TEST(MultiplyMatrices, ProductShiftedByFourteen) {
    RotationMatrix id;
    matrix_identity(id);
    RotationMatrix a = make({1, -2, 3, 4, 5, -6, 7, 8, 9000});
    RotationMatrix out;
    multiply_matrices(out, id, a);
    EXPECT_EQ(std::memcmp(&out, &a, sizeof out), 0);

    RotationMatrix b = make({0x4000, 0, 0, 0, 0x2000, 0, 0, 0, -0x4000});
    RotationMatrix c = make({3, 5, 7, 11, 13, 17, 19, 23, 29});
    // The output is also the right operand, so its old values must all be used before they are
    // overwritten. Row 1 is halved: (11 * 0x2000) >> 14 = 5, with 5.5 rounded down.
    multiply_matrices(c, b, c);  // in place
    RotationMatrix expected = make({3, 5, 7, 5, 6, 8, -19, -23, -29});
    EXPECT_EQ(std::memcmp(&c, &expected, sizeof c), 0);
}

TEST(Vectors, TransformAndCrossAreNotShifted) {
    RotationMatrix m = make({1, 2, 3, 4, 5, 6, 7, 8, 9});
    Vector3 v = {10, -20, 30};
    Vector3 out;
    // Plain sums of products: with a 0x4000-scaled matrix the result still carries that factor,
    // and scaling it back is up to the caller.
    transform_vector(out, m, v);
    EXPECT_EQ(out.x, 10 - 40 + 90);
    EXPECT_EQ(out.y, 40 - 100 + 180);
    EXPECT_EQ(out.z, 70 - 160 + 270);
    Vector3 a = {1, 0, 0}, b = {0, 1, 0};
    cross_product(out, a, b);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 1);
    // Six different components make a swapped term show; the result is (-3, 6, -3).
    cross_product(out, Vector3{2, 3, 4}, Vector3{5, 6, 7});
    EXPECT_EQ(out.x, 3 * 7 - 4 * 6);
    EXPECT_EQ(out.y, 4 * 5 - 2 * 7);
    EXPECT_EQ(out.z, 2 * 6 - 3 * 5);
}

TEST(SquareRootWide, FloorOfTheRootPast32Bits) {
    for (uint64_t v : {0ull, 1ull, 15ull, 16ull, 4294967295ull, 4294967296ull, 12884705283ull,
                       (1ull << 62) + 12345ull}) {
        uint64_t r = square_root_wide(v);
        // Together the two checks pin r to the floor of the root: 15 gives 3 and 16 gives 4. For
        // the largest input r is 2^31, so (r + 1) squared still fits in 64 bits.
        EXPECT_LE(r * r, v) << v;
        EXPECT_GT((r + 1) * (r + 1), v) << v;
    }
}

}  // namespace
