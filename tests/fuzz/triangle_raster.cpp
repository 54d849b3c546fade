// Triangles and lines with any points, mode and target: the drawing stays inside the target,
// whose buffer is allocated to exactly its last pixel so that any stray write is caught.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "view/poly_line.h"
#include "view/raster_target.h"
#include "view/triangle_raster.h"

namespace {

// Deals out the input's bytes as little-endian numbers. Once they run out it yields zeros, so a
// triangle cut off half way is still drawn.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint32_t next(size_t bytes) {
        uint32_t v = 0;
        for (size_t i = 0; i < bytes; ++i)
            v |= uint32_t{at < size ? data[at++] : uint8_t{0}} << (8 * i);
        return v;
    }
};

const std::vector<uint8_t>& texture() {
    static const std::vector<uint8_t> page = [] {
        std::vector<uint8_t> p(65536);
        // i * 7 alone repeats every 256 bytes; adding i >> 8 makes each row of 256 differ from the
        // one above.
        for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
        return p;
    }();
    return page;
}

const std::vector<uint8_t>& random_colour_tables() {
    static const std::vector<uint8_t> block = [] {
        std::vector<uint8_t> b(kPolyColourTablesBytes);
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
        return b;
    }();
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    const int32_t width = 1 + static_cast<int32_t>(in.next(1) % 64);
    const int32_t height = 1 + static_cast<int32_t>(in.next(2) % 700);
    const int32_t stride = width + static_cast<int32_t>(in.next(1) % 8);
    // The last row has no stride padding after it: width 10, height 3 and stride 12 give 2 x 12 +
    // 10 = 34 bytes.
    std::vector<uint8_t> buffer(static_cast<size_t>(height - 1) * stride + width);
    // The texture page is built once and shared by the runs; the cast is needed because texture()
    // hands it out as const.
    set_poly_target(buffer.data(), const_cast<uint8_t*>(texture().data()), stride, width, height);
    set_poly_colour_tables(random_colour_tables().data());
    // A full round takes 62 bytes, 2 for mode and colour and 20 for each point. Every round takes
    // at least one, so the loop ends.
    while (in.at < size) {
        poly_mode = static_cast<uint8_t>(in.next(1));
        poly_colour = static_cast<uint8_t>(in.next(1));
        PolyPoint p[3];
        for (PolyPoint& point : p) {
            point.x = static_cast<int32_t>(in.next(4));
            point.y = static_cast<int32_t>(in.next(4));
            point.u = static_cast<int32_t>(in.next(4));
            point.v = static_cast<int32_t>(in.next(4));
            point.shade = static_cast<int32_t>(in.next(4));
        }
        draw_poly_triangle(&p[0], &p[1], &p[2]);
        draw_poly_triangle_spans(&p[0], &p[1], &p[2]);
        draw_poly_line(&p[0], &p[2]);
    }
    return 0;
}
