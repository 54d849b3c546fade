/*
 * Checks fill_texel_row and fill_lit_texel_row against a plain recomputation of each pixel, over
 * 400 rows of random length, start and step.
 */
#include "view/texel_rows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/view/raster_canvas.h"

// Whichever loop the machine runs, each pixel is the texel (and shade row) its own stepped
// values pick, written in the row and nowhere else.
TEST(TexelRows, EveryPixelIsTheTexelItsValuesPick) {
    const auto texture = random_bytes(65536, 61);
    const auto shade = random_bytes(kPolyColourTablesBytes, 62);
    std::mt19937 gen(63);
    for (int i = 0; i < 400; ++i) {
        // Lengths run from 0 to 99; at 0 the row must be left untouched.
        const int n = static_cast<int>(gen() % 100);
        // The random shift spreads the steps over all sizes, from full 32-bit values down to 0 or
        // 1.
        const uint32_t u = gen(), v = gen(), s = gen(), du = gen() >> (gen() % 32),
                       dv = gen() >> (gen() % 32), ds = gen() >> (gen() % 32);
        // Multiplying by ~0u negates modulo 2^32, so a step of 5 becomes 0xFFFFFFFB, which is -5.
        const uint32_t sign = (gen() & 1) ? 1u : ~0u;  // negative steps as well
        // 16 guard bytes on each side of the row catch writes outside it.
        std::vector<uint8_t> plain(n + 32, 0xEE), lit(n + 32, 0xEE);
        fill_texel_row(plain.data() + 16, n, u, v, du * sign, dv, texture.data());
        fill_lit_texel_row(lit.data() + 16, n, u, v, s, du, dv * sign, ds, texture.data(),
                           shade.data());
        for (int k = 0; k < n + 32; ++k) {
            if (k < 16 || k >= n + 16) {
                ASSERT_EQ(plain[k], 0xEE);
                ASSERT_EQ(lit[k], 0xEE);
                continue;
            }
            const uint32_t j = static_cast<uint32_t>(k - 16);
            const uint32_t pu = u + j * du * sign, pv = v + j * dv;
            // The texel is bits 16 to 23 of each value, so coordinates wrap: 0x01020000 picks
            // column 2.
            ASSERT_EQ(plain[k], texture[((pv >> 16) & 0xFF) * 256 + ((pu >> 16) & 0xFF)]) << i;
            const uint32_t lu = u + j * du, lv = v + j * dv * sign, ls = s + j * ds;
            const uint8_t t = texture[((lv >> 16) & 0xFF) * 256 + ((lu >> 16) & 0xFF)];
            // The shade has 8 bits of fraction, not 16: 0x2080 picks row 32.
            ASSERT_EQ(lit[k], shade[((ls >> 8) & 0xFF) * 256 + t]) << i;
        }
    }
}
