/*
 * Fills rows of 8-bit pixels from a 256 by 256 texel table, either directly or with each texel
 * sent through a shade table. Both entry points choose between a plain loop and, on x86-64 with
 * AVX2, a loop of eight pixels a pass that hands its remainder to the plain one. The two loops
 * step their coordinates in unsigned 32-bit arithmetic, so they write the same bytes. Apart from
 * the remembered processor check, no state is kept between calls.
 */
#include "view/texel_rows.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

inline uint32_t texel_index(uint32_t u, uint32_t v) {
    // Bits 16 to 23 of v become the table row and those of u the column, so coordinates wrap at
    // 256: u 0x00030000 and v 0x01020000 give 0x0203, texel 515.
    return ((v >> 8) & 0xFF00u) | ((u >> 16) & 0xFFu);
}

void texel_row_plain(uint8_t* p, int32_t n, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                     const uint8_t* texture) {
    for (int32_t i = 0; i < n; ++i) {
        p[i] = texture[texel_index(u, v)];
        u += du;
        v += dv;
    }
}

void lit_row_plain(uint8_t* p, int32_t n, uint32_t u, uint32_t v, uint32_t s, uint32_t du,
                   uint32_t dv, uint32_t ds, const uint8_t* texture, const uint8_t* shade) {
    for (int32_t i = 0; i < n; ++i) {
        // The 8.8 shade already holds its row times 256 once the fraction is masked off: s 0x1280
        // and texel 0x34 read entry 0x1234.
        p[i] = shade[(s & 0xFF00u) | texture[texel_index(u, v)]];
        u += du;
        v += dv;
        s += ds;
    }
}

#if defined(__x86_64__)

// Eight pixels at a time: the texels are fetched as the aligned 32-bit words that hold them,
// so no read leaves the table, and the wanted byte is shifted down.
__attribute__((target("avx2"))) inline __m256i gather_bytes(const uint8_t* table, __m256i index) {
    const __m256i words =
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(table), _mm256_srli_epi32(index, 2), 4);
    // The low two index bits pick the byte within the little-endian word: index 6 loads word 1 and
    // shifts it right by 16.
    const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(index, _mm256_set1_epi32(3)), 3);
    return _mm256_and_si256(_mm256_srlv_epi32(words, shift), _mm256_set1_epi32(0xFF));
}

__attribute__((target("avx2"))) inline void store8(uint8_t* p, __m256i bytes) {
    const __m256i low_bytes =
        _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    // The shuffle cannot cross the 128-bit halves, so each half gathers its own four bytes before
    // the two are joined.
    const __m256i packed = _mm256_shuffle_epi8(bytes, low_bytes);
    const __m128i joined =
        _mm_unpacklo_epi32(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), joined);
}

__attribute__((target("avx2"))) inline __m256i lanes(uint32_t start, uint32_t step) {
    const __m256i i = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // The multiply keeps the low 32 bits, so lane i matches i wrapped additions and the signed
    // casts change nothing.
    return _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(start)),
                            _mm256_mullo_epi32(i, _mm256_set1_epi32(static_cast<int>(step))));
}

__attribute__((target("avx2"))) inline __m256i lane_index(__m256i u, __m256i v) {
    return _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(v, 8), _mm256_set1_epi32(0xFF00)),
                           _mm256_and_si256(_mm256_srli_epi32(u, 16), _mm256_set1_epi32(0xFF)));
}

__attribute__((target("avx2"))) void texel_row_avx2(uint8_t* p, int32_t n, uint32_t u, uint32_t v,
                                                    uint32_t du, uint32_t dv,
                                                    const uint8_t* texture) {
    __m256i uu = lanes(u, du), vv = lanes(v, dv);
    const __m256i du8 = _mm256_set1_epi32(static_cast<int>(du * 8));
    const __m256i dv8 = _mm256_set1_epi32(static_cast<int>(dv * 8));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        store8(p + i, gather_bytes(texture, lane_index(uu, vv)));
        uu = _mm256_add_epi32(uu, du8);
        vv = _mm256_add_epi32(vv, dv8);
    }
    // The 0 to 7 pixels left restart from the original coordinates: for n 21, i is 16 and the last
    // 5 begin at u + 16 * du.
    texel_row_plain(p + i, n - i, u + du * static_cast<uint32_t>(i),
                    v + dv * static_cast<uint32_t>(i), du, dv, texture);
}

__attribute__((target("avx2"))) void lit_row_avx2(uint8_t* p, int32_t n, uint32_t u, uint32_t v,
                                                  uint32_t s, uint32_t du, uint32_t dv, uint32_t ds,
                                                  const uint8_t* texture, const uint8_t* shade) {
    __m256i uu = lanes(u, du), vv = lanes(v, dv), ss = lanes(s, ds);
    const __m256i du8 = _mm256_set1_epi32(static_cast<int>(du * 8));
    const __m256i dv8 = _mm256_set1_epi32(static_cast<int>(dv * 8));
    const __m256i ds8 = _mm256_set1_epi32(static_cast<int>(ds * 8));
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i texel = gather_bytes(texture, lane_index(uu, vv));
        const __m256i row = _mm256_and_si256(ss, _mm256_set1_epi32(0xFF00));
        // Texels come back as 0 to 255, so the OR leaves the row bits intact.
        store8(p + i, gather_bytes(shade, _mm256_or_si256(row, texel)));
        uu = _mm256_add_epi32(uu, du8);
        vv = _mm256_add_epi32(vv, dv8);
        ss = _mm256_add_epi32(ss, ds8);
    }
    const auto k = static_cast<uint32_t>(i);
    lit_row_plain(p + i, n - i, u + du * k, v + dv * k, s + ds * k, du, dv, ds, texture, shade);
}

bool have_avx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

#endif

}  // namespace

void fill_texel_row(uint8_t* p, int32_t n, uint32_t u, uint32_t v, uint32_t du, uint32_t dv,
                    const uint8_t* texture) {
#if defined(__x86_64__)
    // The processor check must come before any AVX2 code runs; rows under 16 pixels, too short for
    // two full passes, skip it.
    if (n >= 16 && have_avx2()) return texel_row_avx2(p, n, u, v, du, dv, texture);
#endif
    texel_row_plain(p, n, u, v, du, dv, texture);
}

void fill_lit_texel_row(uint8_t* p, int32_t n, uint32_t u, uint32_t v, uint32_t s, uint32_t du,
                        uint32_t dv, uint32_t ds, const uint8_t* texture, const uint8_t* shade) {
#if defined(__x86_64__)
    if (n >= 16 && have_avx2()) return lit_row_avx2(p, n, u, v, s, du, dv, ds, texture, shade);
#endif
    lit_row_plain(p, n, u, v, s, du, dv, ds, texture, shade);
}
