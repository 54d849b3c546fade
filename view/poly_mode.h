// The pixel modes of the triangle rasteriser and what each one interpolates.
//
// In the comments C is poly_colour, t the texel under the pixel, s the whole part of the
// shade, d the pixel already in the target, S[r][c] the shade table (colour c at brightness
// row r) and T[r][c] the translucency table (colour r drawn over colour c).
#pragma once

#include <cstdint>

enum PolyMode : uint8_t {
    POLY_FLAT = 0,                             // C
    POLY_SHADE_AS_COLOUR = 1,                  // s itself
    POLY_TEXTURED = 2,                         // t
    POLY_TEXTURED_MASKED = 3,                  // t, texel 0 keeps d
    POLY_FLAT_SHADED = 4,                      // S[s][C]
    POLY_TEXTURED_SHADED = 5,                  // S[s][t], shade stepped with an 8-bit fraction
    POLY_TEXTURED_SHADED_MASKED = 6,           // S[s][t], texel 0 keeps d
    POLY_TEXTURED_ROW = 7,                     // S[C][t]; t alone when C is 32
    POLY_TEXTURED_ROW_MASKED = 8,              // S[C][t], texel 0 keeps d
    POLY_TEXEL_SHADES_BACKGROUND = 9,          // S[t][d], texel 0 keeps d
    POLY_COLOUR_SHADES_BACKGROUND = 10,        // S[C][d] where the texel is not 0 (shadows)
    POLY_TEXTURED_ROW_ALT = 11,                // as POLY_TEXTURED_ROW
    POLY_TRANSLUCENT_TEXEL_ON_COLOUR = 12,     // T[t][C]
    POLY_TRANSLUCENT_COLOUR_ON_TEXEL = 13,     // T[C][t]
    POLY_TRANSLUCENT_FLAT = 14,                // T[C][d]
    POLY_TRANSLUCENT_FLAT_UNDER = 15,          // T[d][C]
    POLY_TRANSLUCENT_SHADED = 16,              // T[S[s][C]][d]
    POLY_TRANSLUCENT_SHADED_UNDER = 17,        // T[d][S[s][C]]
    POLY_TRANSLUCENT_TEXTURED = 18,            // T[t][d]
    POLY_TRANSLUCENT_TEXTURED_UNDER = 19,      // T[d][t]
    POLY_TRANSLUCENT_LIT_TEXTURED = 20,        // T[S[s][t]][d]
    POLY_TRANSLUCENT_LIT_TEXTURED_UNDER = 21,  // T[d][S[s][t]]
    POLY_TRANSLUCENT_MASKED = 22,              // T[t][d], texel 0 keeps d
    POLY_TRANSLUCENT_MASKED_UNDER = 23,        // T[d][t], texel 0 keeps d
    POLY_TRANSLUCENT_LIT_MASKED = 24,          // T[S[s][t]][d], texel 0 keeps d
    POLY_TRANSLUCENT_LIT_MASKED_UNDER = 25,    // T[d][S[s][t]], texel 0 keeps d
    POLY_TEXTURED_SHADED_GLOWING = 26,         // S[s][t]; texels 0..12 give T[d][S[s][t]]
    POLY_TEXTURED_FAST = 27,                   // t, drawn by the unrolled path only
};

inline constexpr int kPolyModeCount = 28;      // 0 .. 27
inline constexpr int kPolySpanModeCount = 27;  // the span fillers serve 0 .. 26

// The values a mode interpolates across the triangle.
enum PolyGradientSet : uint8_t {
    POLY_GRADIENT_U = 1,
    POLY_GRADIENT_V = 2,
    POLY_GRADIENT_SHADE = 4,
    POLY_GRADIENT_NONE = 0,
    POLY_GRADIENT_TEXTURE = POLY_GRADIENT_U | POLY_GRADIENT_V,
    POLY_GRADIENT_LIT_TEXTURE = POLY_GRADIENT_TEXTURE | POLY_GRADIENT_SHADE,
};

inline constexpr uint8_t kPolyModeGradients[kPolyModeCount] = {
    POLY_GRADIENT_NONE,        POLY_GRADIENT_SHADE,       POLY_GRADIENT_TEXTURE,
    POLY_GRADIENT_TEXTURE,     POLY_GRADIENT_SHADE,       POLY_GRADIENT_LIT_TEXTURE,
    POLY_GRADIENT_LIT_TEXTURE, POLY_GRADIENT_TEXTURE,     POLY_GRADIENT_TEXTURE,
    POLY_GRADIENT_TEXTURE,     POLY_GRADIENT_TEXTURE,     POLY_GRADIENT_TEXTURE,
    POLY_GRADIENT_TEXTURE,     POLY_GRADIENT_TEXTURE,     POLY_GRADIENT_NONE,
    POLY_GRADIENT_NONE,        POLY_GRADIENT_SHADE,       POLY_GRADIENT_SHADE,
    POLY_GRADIENT_TEXTURE,     POLY_GRADIENT_TEXTURE,     POLY_GRADIENT_LIT_TEXTURE,
    POLY_GRADIENT_LIT_TEXTURE, POLY_GRADIENT_TEXTURE,     POLY_GRADIENT_TEXTURE,
    POLY_GRADIENT_LIT_TEXTURE, POLY_GRADIENT_LIT_TEXTURE, POLY_GRADIENT_LIT_TEXTURE,
    POLY_GRADIENT_TEXTURE,
};

// Modes 0 to 3 and 27 read neither colour table; every other mode reads at least one.
constexpr bool poly_mode_reads_texture(int mode) {
    return mode >= 0 && mode < kPolyModeCount && (kPolyModeGradients[mode] & POLY_GRADIENT_U);
}
constexpr bool poly_mode_reads_colour_tables(int mode) {
    return mode >= 4 && mode < kPolyModeCount && mode != POLY_TEXTURED_FAST;
}
