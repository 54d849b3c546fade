/*
 * Decodes the chunks of one animation frame into a picture that still holds the frame before,
 * since the line-change chunks write only the pixels that differ. decode_fli_chunks walks the
 * chunks and gives each decoder a ChunkReader limited to the bytes really there. The decoders turn
 * packets into runs, and Row or put_words cuts those at the row's right edge before fill_run and
 * copy_run store them. A decoder that runs out of data simply returns, leaving the rest of the
 * picture as it was.
 */
#include "audio/fli_frame_decode.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr uint32_t kFliChunkHeader = 6;

enum FliChunk : uint16_t {
    COLOUR256 = 4,
    SS2 = 7,
    COLOUR = 11,
    LC = 12,
    BLACK = 13,
    BRUN = 15,
    COPY = 16,
};

// Reading a chunk's data: every take is checked against its end.
class ChunkReader {
  public:
    ChunkReader(const uint8_t* p, const uint8_t* end) : p_(p), end_(end) {}
    // The taking methods do not check anything themselves, so each take has to follow a has() that
    // covers it.
    bool has(uint32_t n) const { return static_cast<uint64_t>(end_ - p_) >= n; }
    uint32_t left() const { return static_cast<uint32_t>(end_ - p_); }
    uint8_t byte() { return *p_++; }
    int8_t signed_byte() { return static_cast<int8_t>(*p_++); }
    uint16_t word() {
        const uint16_t w = static_cast<uint16_t>(p_[0] | p_[1] << 8);
        p_ += 2;
        return w;
    }
    const uint8_t* take(uint32_t n) {
        const uint8_t* at = p_;
        p_ += n;
        return at;
    }

  private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// The runs of an animation are mostly a few pixels long, shorter than what makes the library's
// fill and copy worth their call: these write them with overlapping stores, never outside the
// run. `pattern` holds the bytes to repeat, lowest first: a byte, or a pixel pair (then `count`
// is even, so that every store starts on a pair).
static_assert(std::endian::native == std::endian::little);

// Runs of 8 bytes or more end with a store placed back from the end, which may overlap the one
// before: 20 bytes are written at 0, 8 and 12. With an even count that last store also starts on
// an even offset, so a pixel pair keeps its phase.
inline void fill_run(uint8_t* out, uint64_t pattern, uint32_t count) {
    if (count >= 8) {
        if (count > 16) {
            for (uint32_t i = 0; i + 8 <= count; i += 8) std::memcpy(out + i, &pattern, 8);
        } else {
            std::memcpy(out, &pattern, 8);
        }
        std::memcpy(out + count - 8, &pattern, 8);
    } else if (count >= 4) {
        const uint32_t p = static_cast<uint32_t>(pattern);
        std::memcpy(out, &p, 4);
        std::memcpy(out + count - 4, &p, 4);
    } else if (count >= 2) {
        const uint16_t p = static_cast<uint16_t>(pattern);
        std::memcpy(out, &p, 2);
        std::memcpy(out + count - 2, &p, 2);
    } else if (count == 1) {
        out[0] = static_cast<uint8_t>(pattern);
    }
}

// The same overlap for copying: 11 bytes are moved as 8 from offset 0 and 8 from offset 3, so no
// loop over the odd bytes is needed.
inline void copy_run(uint8_t* out, const uint8_t* from, uint32_t count) {
    if (count > 16) {
        std::memcpy(out, from, count);
    } else if (count >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + count - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + count - 8, &tail, 8);
    } else if (count >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + count - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + count - 4, &tail, 4);
    } else if (count >= 2) {
        uint16_t head, tail;
        std::memcpy(&head, from, 2);
        std::memcpy(&tail, from + count - 2, 2);
        std::memcpy(out, &head, 2);
        std::memcpy(out + count - 2, &tail, 2);
    } else if (count == 1) {
        out[0] = from[0];
    }
}

// Writes into one row, dropping what falls beyond its width.
struct Row {
    uint8_t* pixels;
    uint32_t width;

    void fill(uint32_t x, uint32_t count, uint8_t value) const {
        if (x < width)
            fill_run(pixels + x, value * 0x0101010101010101ull, std::min(count, width - x));
    }
    void copy(uint32_t x, const uint8_t* from, uint32_t count) const {
        if (x < width) copy_run(pixels + x, from, std::min(count, width - x));
    }
};

Row row_of(const FliPicture& pic, uint32_t y) {
    return Row{pic.pixels + uint64_t{y} * pic.width, pic.width};
}

void decode_brun(ChunkReader in, const FliPicture& pic) {
    for (uint32_t y = 0; y < pic.height; ++y) {
        const Row row = row_of(pic, y);
        if (!in.has(1)) return;
        in.byte();  // the row's packet count, not needed
        uint32_t x = 0;
        // The row ends when its width is covered. A count of 0 moves nothing but still uses up a
        // byte, so the loop ends with the data at the latest.
        while (x < pic.width) {
            if (!in.has(1)) return;
            const int32_t count = in.signed_byte();
            if (count > 0) {
                if (!in.has(1)) return;
                row.fill(x, static_cast<uint32_t>(count), in.byte());
                x += static_cast<uint32_t>(count);
            } else if (count < 0) {
                // Widened to 32 bits before negating, so -128 gives 128 bytes.
                const auto n = static_cast<uint32_t>(-count);
                if (!in.has(n)) return;
                row.copy(x, in.take(n), n);
                x += n;
            }
        }
    }
}

// Starts at the first changed line and takes a packet count for each line. The sign means the
// opposite of decode_brun's: positive sizes copy bytes, negative ones repeat a single byte.
void decode_lc(ChunkReader in, const FliPicture& pic) {
    if (!in.has(4)) return;
    const uint32_t first = in.word();
    const uint32_t lines = in.word();
    for (uint32_t y = first; y < first + lines && y < pic.height; ++y) {
        const Row row = row_of(pic, y);
        if (!in.has(1)) return;
        uint32_t packets = in.byte();
        uint32_t x = 0;
        for (; packets > 0; --packets) {
            if (!in.has(2)) return;
            // The skip passes over pixels that stay as the previous frame left them.
            x += in.byte();
            const int32_t size = in.signed_byte();
            if (size > 0) {
                const auto n = static_cast<uint32_t>(size);
                if (!in.has(n)) return;
                row.copy(x, in.take(n), n);
                x += n;
            } else if (size < 0) {
                if (!in.has(1)) return;
                const auto n = static_cast<uint32_t>(-size);
                row.fill(x, n, in.byte());
                x += n;
            }
        }
    }
}

// Writes `count` pixel pairs from `pairs` (or the one pair `count` times), dropping what falls
// beyond the row: a pair cut by the row's end leaves its first pixel.
void put_words(const Row& row, uint32_t x, const uint8_t* pairs, uint32_t count, bool repeat) {
    if (x >= row.width) return;
    const uint32_t room = row.width - x;
    const uint32_t whole = std::min(count, room / 2);
    uint8_t* out = row.pixels + x;
    if (repeat) {
        fill_run(out, (pairs[0] | pairs[1] << 8) * 0x0001000100010001ull, 2 * whole);
    } else {
        copy_run(out, pairs, 2 * whole);
    }
    // With 3 pixels of room and 3 pairs to write, one whole pair fits and the third pixel takes
    // the first byte of the next pair, pairs[2]; a repeated pair gives pairs[0] again.
    if (whole < count && room % 2) out[2 * whole] = pairs[repeat ? 0 : 2 * whole];
}

// Each line starts with control words, told apart by their top two bits, and the last of them is
// its packet count. Counts in the packets are in pixel pairs, while the skips between them are in
// single pixels.
void decode_ss2(ChunkReader in, const FliPicture& pic) {
    if (!in.has(2)) return;
    uint32_t lines = in.word();
    uint32_t y = 0;
    for (; lines > 0; --lines, ++y) {
        uint32_t packets = 0;
        for (;;) {
            if (!in.has(2)) return;
            const uint16_t word = in.word();
            if ((word & 0xC000) == 0xC000) {
                // 0xFFFD skips 3 lines. Skipped lines do not count towards `lines`, which covers
                // only those with packets.
                y += 0x10000u - word;  // the word read as negative: lines to skip
                continue;
            }
            if ((word & 0xC000) == 0x8000) {
                // The low byte is the row's last pixel, which pairs alone cannot reach when the
                // width is odd. The packet count follows in the next word.
                if (y < pic.height && pic.width > 0)
                    row_of(pic, y).pixels[pic.width - 1] = word & 0xFF;
                if (!in.has(2)) return;
                packets = in.word();
            } else {
                packets = word;
            }
            break;
        }
        if (y >= pic.height) return;
        const Row row = row_of(pic, y);
        uint32_t x = 0;
        for (; packets > 0; --packets) {
            if (!in.has(2)) return;
            x += in.byte();
            const int32_t count = in.signed_byte();
            const uint32_t n = static_cast<uint32_t>(count < 0 ? -count : count);
            // A repeated run stores its pair once, so it takes 2 bytes whatever its count.
            const uint32_t bytes = count < 0 ? 2 : 2 * n;
            if (!in.has(bytes)) return;
            put_words(row, x, in.take(bytes), n, count < 0);
            x += 2 * n;
        }
    }
}

}  // namespace

FliFrameResult decode_fli_chunks(const uint8_t* data, uint32_t size, uint32_t read,
                                 uint32_t chunk_count, const FliPicture& pic) {
    FliFrameResult result;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    const uint8_t* read_end = data + std::min(read, size);
    const uint64_t area = uint64_t{pic.width} * pic.height;
    for (uint32_t i = 0; i < chunk_count; ++i) {
        // What the reading cut off is not there to decode; the caller knows of the cut.
        if (read_end < end && read_end - p < static_cast<int64_t>(kFliChunkHeader)) break;
        uint32_t chunk_size = 0;
        // With fewer than 6 bytes left the size stays 0, which the next test reports as damage.
        // Checking the size against the header also ensures that each round moves forward.
        if (end - p >= static_cast<int64_t>(kFliChunkHeader)) std::memcpy(&chunk_size, p, 4);
        if (chunk_size < kFliChunkHeader || chunk_size > static_cast<uint64_t>(end - p)) {
            result.damaged = true;
            return result;
        }
        const uint16_t type = static_cast<uint16_t>(p[4] | p[5] << 8);
        // `end` bounds what the frame claims to hold and `read_end` what was read, so a cut chunk
        // is decoded from its existing bytes without counting as damaged.
        const ChunkReader in(p + kFliChunkHeader, std::min(p + chunk_size, read_end));
        switch (type) {
            case COLOUR256:
            case COLOUR:
                result.colour = true;
                break;
            case BRUN:
                decode_brun(in, pic);
                break;
            case LC:
                decode_lc(in, pic);
                break;
            case SS2:
                decode_ss2(in, pic);
                break;
            case BLACK:
                std::memset(pic.pixels, 0, area);
                break;
            case COPY:
                // A short chunk fills only the top of the picture, and bytes beyond the picture's
                // area are ignored.
                std::memcpy(pic.pixels, p + kFliChunkHeader, std::min<uint64_t>(area, in.left()));
                break;
            default:
                break;
        }
        // Moves on by the stated size, however much of the chunk its decoder used.
        p += chunk_size;
    }
    return result;
}
