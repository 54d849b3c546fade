// A rasteriser target inside a larger block framed by sentinel bytes, and the synthetic texture
// pages and colour tables the rasteriser tests draw with.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "view/poly_point.h"
#include "view/raster_target.h"
#include "view/triangle_raster.h"

class RasterCanvas {
  public:
    static constexpr uint8_t kSentinel = 0xEE;

    RasterCanvas(int width, int height, uint8_t background = 0, int margin = 16)
        : width_(width),
          height_(height),
          margin_(margin),
          stride_(width + 2 * margin),
          memory_(static_cast<size_t>(height + 2 * margin) * (width + 2 * margin), kSentinel) {
        fill(background);
        aim();
    }

    // Makes this canvas the rasteriser target (the texture page is left as it is).
    void aim() { set_poly_target(origin(), nullptr, stride_, width_, height_); }

    uint8_t* origin() { return memory_.data() + margin_ * stride_ + margin_; }
    uint8_t at(int x, int y) const { return memory_[(margin_ + y) * stride_ + margin_ + x]; }
    void set(int x, int y, uint8_t v) { memory_[(margin_ + y) * stride_ + margin_ + x] = v; }
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }

    void fill(uint8_t v) {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) set(x, y, v);
        }
    }

    // Every byte outside the target still holds the sentinel.
    bool frame_untouched() const {
        for (int y = -margin_; y < height_ + margin_; ++y) {
            for (int x = -margin_; x < width_ + margin_; ++x) {
                const bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
                if (!inside && memory_[(margin_ + y) * stride_ + margin_ + x] != kSentinel) {
                    return false;
                }
            }
        }
        return true;
    }

    // One string per row: '#' where the pixel differs from the background.
    std::vector<std::string> mask(uint8_t background = 0) const {
        std::vector<std::string> rows;
        for (int y = 0; y < height_; ++y) {
            std::string row;
            for (int x = 0; x < width_; ++x) row += at(x, y) != background ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    std::vector<uint8_t> pixels() const {
        std::vector<uint8_t> out;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) out.push_back(at(x, y));
        }
        return out;
    }

    int count_not(uint8_t background) const {
        int n = 0;
        for (uint8_t p : pixels()) n += p != background;
        return n;
    }

  private:
    int width_, height_, margin_, stride_;
    std::vector<uint8_t> memory_;
};

inline PolyPoint pt(int32_t x, int32_t y, int32_t u = 0, int32_t v = 0, int32_t shade = 0) {
    return {x, y, u, v, shade};
}

inline std::vector<uint8_t> random_bytes(size_t n, uint32_t seed, bool avoid_zero = false) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> out(n);
    for (auto& b : out) {
        b = static_cast<uint8_t>(gen() & 0xFF);
        if (avoid_zero && b == 0) b = 1;
    }
    return out;
}

// A texture page whose texel is its own column (u) or row (v).
inline std::vector<uint8_t> column_page() {
    std::vector<uint8_t> page(65536);
    for (int i = 0; i < 65536; ++i) page[i] = static_cast<uint8_t>(i & 0xFF);
    return page;
}
inline std::vector<uint8_t> row_page() {
    std::vector<uint8_t> page(65536);
    for (int i = 0; i < 65536; ++i) page[i] = static_cast<uint8_t>(i >> 8);
    return page;
}

// Draws the triangle in the given mode into the current target.
inline void draw_triangle(uint8_t mode, PolyPoint a, PolyPoint b, PolyPoint c) {
    poly_mode = mode;
    draw_poly_triangle(&a, &b, &c);
}
inline void draw_spans(uint8_t mode, PolyPoint a, PolyPoint b, PolyPoint c) {
    poly_mode = mode;
    draw_poly_triangle_spans(&a, &b, &c);
}
