/*
 * Turns the spans of one triangle into pixels, with a separately compiled loop for each mode so
 * that the mode is not tested again at each pixel. fill_poly_spans checks the raster globals,
 * gathers them into a FillState and picks a filler from a table by mode number. The filler clips a
 * span to the target and hands the run that is left to fill_run, which steps the texture and shade
 * values along the row. The texture and colour tables are only borrowed from the globals for the
 * length of the call.
 */
#include "view/span_fillers.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "view/poly_mode.h"
#include "view/raster_arith.h"
#include "view/raster_target.h"
#include "view/texel_rows.h"

namespace {

using raster::step_by;
using raster::whole_part;

struct FillState {
    const Span* spans;
    int32_t count;
    uint8_t* first_row;
    int32_t stride;
    int32_t width;
    SpanGradients gradients;
    uint8_t colour;
    const uint8_t* texture;
    const uint8_t* shade;        // S[r][c] = shade[r * 256 + c], r up to 255
    const uint8_t* translucent;  // T[r][c] = translucent[r * 256 + c]
};

// In these modes texel 0 is a hole and the target pixel stays as it is. Mode 10 takes no colour
// from the texel and uses it only for this test.
constexpr bool is_masked(int mode) {
    return mode == 3 || mode == 6 || mode == 8 || mode == 9 || mode == 10 ||
           (mode >= 22 && mode <= 25);
}
// Modes 5 and 26 step the shade with an 8-bit fraction only.
constexpr bool has_short_shade(int mode) {
    return mode == 5 || mode == 26;
}

// The new value of one pixel: t the texel, s the shade row, d the pixel in the target.
template <int Mode>
inline uint8_t pixel(const FillState& f, uint8_t t, uint32_t s, uint8_t d) {
    const uint8_t* S = f.shade;
    const uint8_t* T = f.translucent;
    const uint32_t C = f.colour;
    if constexpr (Mode == 1) return static_cast<uint8_t>(s);
    if constexpr (Mode == 2 || Mode == 3) return t;
    if constexpr (Mode == 4) return S[s * 256 + C];
    if constexpr (Mode == 5 || Mode == 6) return S[s * 256 + t];
    if constexpr (Mode == 7 || Mode == 8 || Mode == 11) return S[C * 256 + t];
    if constexpr (Mode == 9) return S[t * 256u + d];
    if constexpr (Mode == 10) return S[C * 256 + d];
    if constexpr (Mode == 12) return T[t * 256u + C];
    if constexpr (Mode == 13) return T[C * 256 + t];
    if constexpr (Mode == 14) return T[C * 256 + d];
    if constexpr (Mode == 15) return T[d * 256u + C];
    // The order of the two indices matters here and below: modes 16 and 17, for one, differ only
    // in which colour picks the row of T and which the column.
    if constexpr (Mode == 16) return T[S[s * 256 + C] * 256u + d];
    if constexpr (Mode == 17) return T[d * 256u + S[s * 256 + C]];
    if constexpr (Mode == 18 || Mode == 22) return T[t * 256u + d];
    if constexpr (Mode == 19 || Mode == 23) return T[d * 256u + t];
    if constexpr (Mode == 20 || Mode == 24) return T[S[s * 256 + t] * 256u + d];
    if constexpr (Mode == 21 || Mode == 25) return T[d * 256u + S[s * 256 + t]];
    // Texels above 12 are drawn solid; 0 to 12 are shaded and then blended with the target.
    if constexpr (Mode == 26) return t > 12 ? S[s * 256 + t] : T[d * 256u + S[s * 256 + t]];
    return 0;
}

// Draws n pixels from p on, the values starting at u, v, s.
template <int Mode>
inline void fill_run(const FillState& f, uint8_t* p, int32_t n, uint32_t u, uint32_t v,
                     uint32_t s) {
    constexpr uint8_t set = kPolyModeGradients[Mode];
    constexpr bool textured = (set & POLY_GRADIENT_U) != 0;
    constexpr bool shaded = (set & POLY_GRADIENT_SHADE) != 0;
    // Has to name the modes whose formula in pixel uses d. For the others the target is not read
    // and d is 0.
    constexpr bool reads_target = Mode == 9 || Mode == 10 || (Mode >= 14 && Mode <= 26);
    if constexpr (Mode == 0) {
        std::memset(p, f.colour, static_cast<size_t>(n));
        return;
    }
    if constexpr (Mode == 2) {
        fill_texel_row(p, n, u, v, static_cast<uint32_t>(f.gradients.du_dx),
                       static_cast<uint32_t>(f.gradients.dv_dx), f.texture);
        return;
    }
    if constexpr (Mode == 5) {
        // The shade goes from 16 fraction bits to 8, so 0x128000 (18.5) becomes 0x1280. The shift
        // is done on the signed value to keep its sign.
        fill_lit_texel_row(p, n, u, v, static_cast<uint32_t>(static_cast<int32_t>(s) >> 8),
                           static_cast<uint32_t>(f.gradients.du_dx),
                           static_cast<uint32_t>(f.gradients.dv_dx),
                           static_cast<uint32_t>(f.gradients.dshade_dx >> 8), f.texture, f.shade);
        return;
    }
    const uint32_t du = static_cast<uint32_t>(f.gradients.du_dx);
    const uint32_t dv = static_cast<uint32_t>(f.gradients.dv_dx);
    uint32_t ds = static_cast<uint32_t>(f.gradients.dshade_dx);
    int shade_shift = 16;
    // Mode 5 has returned by now, so of the two short-shade modes only 26 gets here.
    if constexpr (has_short_shade(Mode)) {
        s = static_cast<uint32_t>(static_cast<int32_t>(s) >> 8);
        ds = static_cast<uint32_t>(f.gradients.dshade_dx >> 8);
        shade_shift = 8;
    }
    for (int32_t i = 0; i < n; ++i) {
        uint8_t t = 0;
        // The whole parts of v and u make the index, each modulo 256: v = 2.0 and u = 3.0 read
        // texel 2 * 256 + 3 = 515.
        if constexpr (textured) t = f.texture[((v >> 8) & 0xFF00u) | ((u >> 16) & 0xFFu)];
        const uint32_t row = shaded ? (s >> shade_shift) & 0xFFu : 0;
        if (!is_masked(Mode) || t != 0) {
            const uint8_t d = reads_target ? p[i] : 0;
            p[i] = pixel<Mode>(f, t, row, d);
        }
        // The values step past masked pixels too; otherwise the texture would slip sideways after
        // a hole.
        if constexpr (textured) {
            u += du;
            v += dv;
        }
        if constexpr (shaded) s += ds;
    }
}

template <int Mode>
void fill_spans(const FillState& f) {
    constexpr uint8_t set = kPolyModeGradients[Mode];
    const SpanGradients& g = f.gradients;
    for (int32_t n = 0; n < f.count; ++n) {
        const Span& span = f.spans[n];
        int32_t first = whole_part(span.left_x);
        int32_t end = whole_part(span.right_x);
        // The right end is exclusive: a span from 5 to 9 fills columns 5 to 8.
        if (end > f.width) end = f.width;
        int32_t u = span.u, v = span.v, s = span.shade;
        if (first < 0) {
            // Start at the value the interpolation reaches at column 0.
            if constexpr ((set & POLY_GRADIENT_U) != 0) u = step_by(u, g.du_dx, -first);
            if constexpr ((set & POLY_GRADIENT_V) != 0) v = step_by(v, g.dv_dx, -first);
            if constexpr ((set & POLY_GRADIENT_SHADE) != 0) s = step_by(s, g.dshade_dx, -first);
            first = 0;
        }
        // Drops spans that are empty or wholly beside the target. A negative length must not reach
        // fill_run, where memset would take it as a huge size.
        if (end <= first) continue;
        uint8_t* row = f.first_row + static_cast<ptrdiff_t>(n) * f.stride;
        fill_run<Mode>(f, row + first, end - first, static_cast<uint32_t>(u),
                       static_cast<uint32_t>(v), static_cast<uint32_t>(s));
    }
}

using Filler = void (*)(const FillState&);

// The sequence counts up from 0, so entry m of the table is the filler of mode m.
template <size_t... Modes>
constexpr std::array<Filler, sizeof...(Modes)> make_fillers(std::index_sequence<Modes...>) {
    return {&fill_spans<static_cast<int>(Modes)>...};
}
constexpr auto kFillers = make_fillers(std::make_index_sequence<kPolySpanModeCount>{});

}  // namespace

void fill_poly_spans(uint8_t mode, const Span* spans, int32_t count, uint8_t* first_row,
                     const SpanGradients& gradients) {
    // The mode test also keeps the index into kFillers within the table.
    if (mode >= kPolySpanModeCount || count <= 0 || !poly_target_usable()) return;
    if (poly_mode_reads_texture(mode) && poly_texture == nullptr) return;
    if (poly_mode_reads_colour_tables(mode) && poly_colour_tables == nullptr) return;
    // This comes before the test for row 32, so that the alternate mode can end up in the plain
    // filler as well.
    if (mode == POLY_TEXTURED_ROW_ALT) mode = POLY_TEXTURED_ROW;
    // Row 32 leaves every colour as it is, so the plain texture filler does the same work.
    if (mode == POLY_TEXTURED_ROW && poly_colour == 32) mode = POLY_TEXTURED;
    // The translucency table follows the shade table in one block. Without colour tables both
    // pointers are null, which the checks above let through only for modes that do not read them.
    const FillState state{spans,
                          count,
                          first_row,
                          poly_screen_stride,
                          poly_screen_width,
                          gradients,
                          poly_colour,
                          poly_texture,
                          poly_colour_tables,
                          poly_colour_tables ? poly_colour_tables + kShadeTableBytes : nullptr};
    kFillers[mode](state);
}
