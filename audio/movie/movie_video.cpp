/*
 * Turns one frame's bit stream into pixels, written straight to the output surface. Each symbol of
 * the type tree starts a run of blocks; the other trees then supply that run's colours, masks or
 * pixels from the same stream, so the order of the decode calls is part of the format. A grid
 * cursor follows the runs across the surface and hides whether a row is stored once or twice. The
 * trees carry recent values from symbol to symbol, so they are reset before a frame starts.
 */
#include "audio/movie/movie_video.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "audio/movie/movie_output.h"
#include "audio/movie/movie_trees.h"

namespace {

enum BlockType : uint32_t { MONO = 0, FULL = 1, VOID_BLOCK = 2, SOLID = 3 };

// Indexes 0 to 58 give lengths 1 to 59; the last five jump, so 59 gives 128 and 63 gives 2048.
constexpr uint32_t kRunLengths[64] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,  17,  18,  19,   20,  21, 22,
    23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,  39,  40,  41,   42,  43, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 128, 256, 512, 1024, 2048};

// For each 4-bit row of a MONO mask, the bytes of the 4-pixel row that take colour B.
constexpr std::array<uint32_t, 16> kNibbleBytes = [] {
    std::array<uint32_t, 16> bytes{};
    // Bit c selects byte c, counted from the low end: n = 5 (bits 0 and 2) gives 0x00FF00FF.
    for (uint32_t n = 0; n < 16; ++n)
        for (uint32_t c = 0; c < 4; ++c)
            if (n >> c & 1) bytes[n] |= 0xFFu << (8 * c);
    return bytes;
}();

inline void store_row(uint8_t* p, uint32_t pixels) {
    std::memcpy(p, &pixels, 4);
}

// Where the blocks go: one row of 4 pixels per decoded row, written once or twice.
template <bool Doubled>
class BlockGrid {
  public:
    static constexpr uint32_t kRows = Doubled ? 8 : 4;
    static constexpr uint32_t kShortRun = 4;

    explicit BlockGrid(const MovieOutput& out)
        : start_(out.start), step_(out.row_step), per_row_(out.blocks_per_row) {}

    uint8_t* block() const { return start_ + row_offset_ + 4 * column_; }
    uint32_t left_in_row() const { return per_row_ - column_; }

    void put_row(uint8_t* block, uint32_t r, uint32_t pixels) const {
        if constexpr (Doubled) {
            // The 64-bit row number keeps the product signed, so a negative step works; an
            // unsigned 32-bit one would turn the step into a huge positive value.
            store_row(block + int64_t{2 * r} * step_, pixels);
            store_row(block + int64_t{2 * r + 1} * step_, pixels);
        } else {
            store_row(block + int64_t{r} * step_, pixels);
        }
    }
    // A short run's rows are stored here: for them a call to memset a row takes longer than
    // the stores.
    void fill(uint32_t blocks, uint8_t colour) const {
        // The run must not exceed left_in_row(): each pixel row is written as one stretch, with no
        // wrap to the next block row.
        uint8_t* p = block();
        if (blocks > kShortRun) {
            for (uint32_t r = 0; r < kRows; ++r)
                std::memset(p + int64_t{r} * step_, colour, 4 * blocks);
            return;
        }
        const uint32_t pixels = colour * 0x01010101u;
        for (uint32_t r = 0; r < kRows; ++r) {
            uint8_t* row = p + int64_t{r} * step_;
            for (uint32_t b = 0; b < blocks; ++b) store_row(row + 4 * b, pixels);
        }
    }
    // Keeps column_ below per_row_ even when a run spans rows: with 80 blocks a row, column 70
    // plus a run of 100 gives 170, which is two block rows down and column 10.
    void advance(uint32_t blocks) {
        column_ += blocks;
        if (column_ >= per_row_) {
            row_offset_ += int64_t{step_} * kRows * (column_ / per_row_);
            column_ %= per_row_;
        }
    }

  private:
    uint8_t* start_;
    int32_t step_;
    uint32_t per_row_;
    int64_t row_offset_ = 0;
    uint32_t column_ = 0;
};

template <bool Doubled>
bool decode_blocks(MovieBitReader& bits, MovieTrees& trees, const MovieOutput& out) {
    MovieWordTree& types = trees.tree[MOVIE_TREE_TYPE];
    MovieWordTree& masks = trees.tree[MOVIE_TREE_MMAP];
    MovieWordTree& colours = trees.tree[MOVIE_TREE_MCLR];
    MovieWordTree& pairs = trees.tree[MOVIE_TREE_FULL];
    BlockGrid<Doubled> grid(out);
    const uint64_t total = uint64_t{out.blocks_per_row} * out.block_rows;
    uint64_t done = 0;
    while (done < total) {
        if (bits.ran_out()) return false;
        const uint32_t symbol = types.decode(bits);
        auto run =
            static_cast<uint32_t>(std::min<uint64_t>(kRunLengths[symbol >> 2 & 63], total - done));
        done += run;
        switch (symbol & 3) {
            case MONO:
                for (; run > 0; --run) {
                    const uint32_t pair = colours.decode(bits);
                    const uint32_t mask = masks.decode(bits);
                    const uint32_t a = (pair & 0xFF) * 0x01010101u;
                    // Holds A ^ B in each byte, so XOR with A gives B where the mask lets it
                    // through and A elsewhere. Pair 0x3412: A = 0x12, flip = 0x26, and 0x12 ^ 0x26
                    // = 0x34.
                    const uint32_t flip = ((pair ^ pair >> 8) & 0xFF) * 0x01010101u;
                    uint8_t* p = grid.block();
                    for (uint32_t r = 0; r < 4; ++r)
                        grid.put_row(p, r, a ^ (flip & kNibbleBytes[mask >> (4 * r) & 15]));
                    grid.advance(1);
                }
                break;
            case FULL:
                for (; run > 0; --run) {
                    uint8_t* p = grid.block();
                    for (uint32_t r = 0; r < 4; ++r) {
                        // The right half comes first in the stream; swapping these two calls would
                        // also disturb the tree's recent values.
                        const uint32_t right = pairs.decode(bits);
                        const uint32_t left = pairs.decode(bits);
                        grid.put_row(p, r, left | right << 16);
                    }
                    grid.advance(1);
                }
                break;
            case VOID_BLOCK:
                grid.advance(run);
                break;
            default:
                while (run > 0) {
                    // Splits the run at row ends for fill: at column 78 of 80, a run of 5 is
                    // filled as 2 and then 3.
                    const uint32_t n = std::min(run, grid.left_in_row());
                    grid.fill(n, static_cast<uint8_t>(symbol >> 8));
                    grid.advance(n);
                    run -= n;
                }
                break;
        }
    }
    // The loop tests only before a run, so data that ends inside the last run is noticed here.
    return !bits.ran_out();
}

}  // namespace

bool decode_movie_video(const uint8_t* video, const uint8_t* video_end, MovieTrees& trees,
                        const MovieOutput& output) {
    for (MovieWordTree& tree : trees.tree) tree.reset_recent();
    MovieBitReader bits(video, video_end);
    return output.doubled ? decode_blocks<true>(bits, trees, output)
                          : decode_blocks<false>(bits, trees, output);
}
