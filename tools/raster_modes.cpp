// raster_modes OUTPUT.ppm: draws every pixel mode of the triangle rasteriser on a grid of
// textured quads over a striped background, with triangles and lines clipped at the screen's
// edges, and writes the 640 x 480 picture as a binary PPM through a made-up palette.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "view/poly_line.h"
#include "view/poly_mode.h"
#include "view/raster_target.h"
#include "view/triangle_raster.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kHues = 8, kLevels = 32;

struct Rgb {
    double r, g, b;
};

// Colour index = hue * 32 + level: eight hues at 32 brightness levels.
std::vector<Rgb> make_palette() {
    const Rgb hues[kHues] = {{1, 1, 1},       {1, 0.2, 0.2}, {1, 0.6, 0.1}, {1, 1, 0.2},
                             {0.2, 0.9, 0.2}, {0.2, 0.9, 1}, {0.3, 0.4, 1}, {0.9, 0.3, 1}};
    std::vector<Rgb> palette;
    for (const Rgb& h : hues) {
        for (int l = 0; l < kLevels; ++l) {
            const double k = l / double(kLevels - 1);
            palette.push_back({h.r * k * 255, h.g * k * 255, h.b * k * 255});
        }
    }
    return palette;
}

uint8_t nearest(const std::vector<Rgb>& palette, Rgb c) {
    int best = 0;
    double best_d = 1e30;
    for (int i = 0; i < 256; ++i) {
        const double d = std::pow(palette[i].r - c.r, 2) + std::pow(palette[i].g - c.g, 2) +
                         std::pow(palette[i].b - c.b, 2);
        if (d < best_d) best_d = d, best = i;
    }
    return static_cast<uint8_t>(best);
}

// Shade rows scale the brightness level by row / 32; the translucency table mixes 60 % of
// the drawn colour with 40 % of the background.
std::vector<uint8_t> make_colour_tables(const std::vector<Rgb>& palette) {
    std::vector<uint8_t> block(kPolyColourTablesBytes);
    for (int row = 0; row < 64; ++row) {
        for (int c = 0; c < 256; ++c) {
            const int level = std::min(kLevels - 1, (c % kLevels) * row / 32);
            block[row * 256 + c] = static_cast<uint8_t>(c / kLevels * kLevels + level);
        }
    }
    for (int over = 0; over < 256; ++over) {
        for (int under = 0; under < 256; ++under) {
            const Rgb a = palette[over], b = palette[under];
            block[kShadeTableBytes + over * 256 + under] = nearest(
                palette, {0.6 * a.r + 0.4 * b.r, 0.6 * a.g + 0.4 * b.g, 0.6 * a.b + 0.4 * b.b});
        }
    }
    return block;
}

// Tiles of 32 x 32 texels in changing hues, each with a square hole of texel 0 and dark
// borders of the low texel values that mode 26 lets the background through.
std::vector<uint8_t> make_texture() {
    std::vector<uint8_t> page(65536);
    for (int v = 0; v < 256; ++v) {
        for (int u = 0; u < 256; ++u) {
            const int hue = ((u >> 5) + (v >> 5)) % (kHues - 1) + 1;
            uint8_t texel = static_cast<uint8_t>(hue * kLevels + 12 + ((u + v) & 15));
            if ((u & 31) < 2 || (v & 31) < 2) texel = 6;
            if ((u & 31) >= 12 && (u & 31) < 20 && (v & 31) >= 12 && (v & 31) < 20) texel = 0;
            page[v * 256 + u] = texel;
        }
    }
    return page;
}

void draw_background(uint8_t* screen) {
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int hue = (x / 12) % kHues;
            screen[y * kWidth + x] = static_cast<uint8_t>(hue * kLevels + 10 + (y / 40) % 12);
        }
    }
}

PolyPoint point(int x, int y, int u, int v, int shade) {
    return {x, y, u << 16, v << 16, shade << 16};
}

// One cell of the grid: a quad of two clockwise triangles, the texture's 0..255 spread over
// it and the shade rising from 8 at the top left to 60 at the bottom right.
void draw_cell(int mode, int x, int y, int w, int h) {
    poly_mode = static_cast<uint8_t>(mode);
    const bool row_colour = mode == 7 || mode == 8 || mode == 10 || mode == 11;
    poly_colour = static_cast<uint8_t>(row_colour ? 20 : 4 * kLevels + 24);
    if (mode == 1) poly_colour = 0;
    const int shade_low = mode == 1 ? 5 * kLevels + 4 : 8;
    const int shade_high = mode == 1 ? 5 * kLevels + 31 : 60;
    const PolyPoint a = point(x, y, 0, 0, shade_low);
    const PolyPoint b = point(x + w, y + h / 6, 255, 0, (shade_low + shade_high) / 2);
    const PolyPoint c = point(x + w - w / 8, y + h, 255, 255, shade_high);
    const PolyPoint d = point(x + w / 10, y + h - h / 10, 0, 255, (shade_low + shade_high) / 2);
    draw_poly_triangle(&a, &b, &c);
    draw_poly_triangle(&a, &c, &d);
}

void draw_clipped_edges() {
    poly_mode = POLY_TRANSLUCENT_FLAT;
    poly_colour = 7 * kLevels + 28;
    const PolyPoint corners[][3] = {
        {point(-60, -40, 0, 0, 32), point(40, -30, 0, 0, 32), point(-20, 30, 0, 0, 32)},
        {point(600, 450, 0, 0, 32), point(700, 470, 0, 0, 32), point(620, 560, 0, 0, 32)},
    };
    for (const auto& t : corners) draw_poly_triangle(&t[0], &t[1], &t[2]);
    poly_mode = POLY_TEXTURED_FAST;
    const PolyPoint left[3] = {point(-80, 200, 0, 0, 32), point(25, 230, 255, 0, 32),
                               point(-10, 300, 0, 255, 32)};
    // Given anticlockwise: the unrolled path draws both windings.
    draw_poly_triangle(&left[0], &left[2], &left[1]);
    poly_colour = 0 * kLevels + 31;
    for (int i = 0; i < 12; ++i) {
        const double angle = i * 3.14159265 / 12;
        const PolyPoint from = point(320, -100, 0, 0, 0);
        const PolyPoint to =
            point(320 + int(900 * std::cos(angle)), -100 + int(900 * std::sin(angle)), 0, 0, 0);
        draw_poly_line(&from, &to);
    }
}

bool write_ppm(const char* path, const uint8_t* screen, const std::vector<Rgb>& palette) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", kWidth, kHeight);
    std::vector<uint8_t> rgb;
    for (int i = 0; i < kWidth * kHeight; ++i) {
        const Rgb& c = palette[screen[i]];
        rgb.push_back(static_cast<uint8_t>(std::lround(c.r)));
        rgb.push_back(static_cast<uint8_t>(std::lround(c.g)));
        rgb.push_back(static_cast<uint8_t>(std::lround(c.b)));
    }
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), out) == rgb.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.ppm\n", argv[0]);
        return 2;
    }
    const auto palette = make_palette();
    const auto tables = make_colour_tables(palette);
    auto texture = make_texture();
    std::vector<uint8_t> screen(kWidth * kHeight);
    set_poly_target(screen.data(), texture.data(), kWidth, kWidth, kHeight);
    set_poly_colour_tables(tables.data());
    draw_background(screen.data());

    constexpr int kColumns = 7, kRows = 4;
    constexpr int kCellW = kWidth / kColumns, kCellH = kHeight / kRows;
    for (int mode = 0; mode < kPolyModeCount; ++mode) {
        const int x = (mode % kColumns) * kCellW + 6, y = (mode / kColumns) * kCellH + 6;
        draw_cell(mode, x, y, kCellW - 12, kCellH - 12);
    }
    draw_clipped_edges();
    if (!write_ppm(argv[1], screen.data(), palette)) {
        std::fprintf(stderr, "raster_modes: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
