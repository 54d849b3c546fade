#include "shell/services/square_root_angle.h"

#include <array>
#include <cmath>

namespace {

// floor(1024 * atan(i / 256) / pi): one eighth of a turn across the table. Kept as literal
// values so that no floating-point library can change a single entry.
constexpr std::array<uint16_t, 257> atan_table = {
    0,   1,   2,   3,   5,   6,   7,   8,   10,  11,  12,  13,  15,  16,  17,  19,  20,  21,  22,
    24,  25,  26,  27,  29,  30,  31,  32,  34,  35,  36,  38,  39,  40,  41,  43,  44,  45,  46,
    48,  49,  50,  51,  53,  54,  55,  56,  57,  59,  60,  61,  62,  64,  65,  66,  67,  68,  70,
    71,  72,  73,  75,  76,  77,  78,  79,  81,  82,  83,  84,  85,  87,  88,  89,  90,  91,  92,
    94,  95,  96,  97,  98,  99,  101, 102, 103, 104, 105, 106, 107, 109, 110, 111, 112, 113, 114,
    115, 116, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 129, 130, 131, 132, 133, 134, 135,
    136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 147, 148, 149, 150, 151, 152, 153, 154, 155,
    156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 167, 168, 169, 170, 171, 172, 173,
    174, 175, 176, 177, 178, 179, 180, 181, 182, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191,
    191, 192, 193, 194, 195, 196, 197, 198, 198, 199, 200, 201, 202, 203, 203, 204, 205, 206, 207,
    208, 208, 209, 210, 211, 212, 212, 213, 214, 215, 216, 216, 217, 218, 219, 220, 220, 221, 222,
    223, 223, 224, 225, 226, 226, 227, 228, 229, 229, 230, 231, 232, 232, 233, 234, 235, 235, 236,
    237, 237, 238, 239, 239, 240, 241, 242, 242, 243, 244, 244, 245, 246, 246, 247, 248, 248, 249,
    250, 250, 251, 252, 252, 253, 254, 254, 255, 256,
};

}  // namespace

uint32_t compute_square_root(uint32_t value) {
    // A double holds every 32-bit value exactly and its root is correctly rounded, so the
    // truncated root is already the floor; the two checks keep it exact on any floating-point
    // unit, since the world's results hang on every bit of it.
    auto r = static_cast<uint32_t>(std::sqrt(static_cast<double>(value)));
    while (uint64_t{r} * r > value) --r;
    while (uint64_t{r + 1} * (r + 1) <= value) ++r;
    return r;
}

int32_t compute_angle(int32_t dx, int32_t dy) {
    uint32_t a = dx < 0 ? 0u - static_cast<uint32_t>(dx) : static_cast<uint32_t>(dx);
    uint32_t b = dy < 0 ? 0u - static_cast<uint32_t>(dy) : static_cast<uint32_t>(dy);
    if (a == 0 && b == 0) return 0;
    bool wide = a >= b;
    uint32_t t = wide ? b * 256u / a : a * 256u / b;
    int32_t T = atan_table[t];
    if (dx >= 0 && dy >= 0) return wide ? 512 + T : 1024 - T;
    if (dx >= 0) return wide ? 512 - T : T;
    if (dy >= 0) return wide ? 1536 - T : 1024 + T;
    return wide ? 1536 + T : 2048 - T;
}
