// The unpacker of RNC method-1 blocks: an 18-byte big-endian header, then a bit stream of
// chunks, each with three Huffman tables and a run of literal copies and back references.
// Every length, table, code and reference is checked against the block and the room given,
// and both CRC-16 checksums of the header must match, so a damaged block is refused with a
// negative result and never read or written outside its buffers.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/file_fields.h"
#include "shell/packed_files.h"

namespace {

enum UnpackError : int32_t {
    kBadHeader = -1,
    kTruncated = -2,
    kBadTable = -3,
    kBadCode = -4,
    kBadReference = -5,
    kPackedChecksum = -7,
    kUnpackedChecksum = -8,
    kNoRoom = -9,
};

// CRC-16 with the reflected polynomial 0xA001 and a start value of 0, byte by byte.
constexpr std::array<uint16_t, 256> make_crc_table() {
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        table[i] = static_cast<uint16_t>(crc);
    }
    return table;
}
constexpr std::array<uint16_t, 256> kCrcTable = make_crc_table();

uint16_t crc16(const uint8_t* data, uint32_t length) {
    uint16_t crc = 0;
    for (uint32_t i = 0; i < length; ++i) {
        crc = static_cast<uint16_t>(kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
    }
    return crc;
}

uint16_t big_endian_u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Bits come least significant first from little-endian 16-bit words. Literal bytes lie in the
// stream right after the last word the bits have been taken from; words read ahead of that
// point are dropped again when literals are taken. A stream may end in the middle of a word:
// packers write a last word of 8 or fewer bits as one byte, and the missing byte reads as 0.
class BitReader {
  public:
    BitReader(const uint8_t* data, uint32_t size) : data_(data), size_(size) {}

    bool read(uint32_t n, uint32_t* value) {
        if (count_ < n) refill();
        if (count_ < n) return false;
        *value = static_cast<uint32_t>(bits_ & ((uint64_t{1} << n) - 1));
        bits_ >>= n;
        count_ -= n;
        return true;
    }

    // The next 16 bits, with zeros past the end of the data.
    uint32_t peek16() {
        if (count_ < 16) refill();
        return static_cast<uint32_t>(bits_ & 0xFFFF);
    }

    bool skip(uint32_t n) {
        if (count_ < n) return false;
        bits_ >>= n;
        count_ -= n;
        return true;
    }

    // Offset of the first byte not yet taken: after the last word bits were taken from.
    uint32_t position() const { return next_word_ - 2 * (count_ / 16); }

    // Takes n literal bytes; the reader goes on behind them.
    const uint8_t* take(uint32_t n) {
        uint32_t start = position();
        if (start > size_ || n > size_ - start) return nullptr;
        uint32_t left = count_ % 16;  // what is left of the current word
        bits_ &= (uint64_t{1} << left) - 1;
        count_ = left;
        next_word_ = start + n;
        return data_ + start;
    }

  private:
    void refill() {
        while (count_ <= 48 && next_word_ < size_) {
            uint64_t word = data_[next_word_];
            if (size_ - next_word_ >= 2) word |= uint32_t{data_[next_word_ + 1]} << 8;
            bits_ |= word << count_;
            count_ += 16;
            next_word_ += 2;
        }
    }

    const uint8_t* data_;
    uint32_t size_;
    uint32_t next_word_ = 0;
    uint64_t bits_ = 0;
    uint32_t count_ = 0;
};

// A table of up to 16 symbols with canonical codes; codes of up to kFastBits bits are found by
// one look-up, longer ones by a search.
class HuffmanTable {
  public:
    static constexpr uint32_t kFastBits = 9;

    bool read(BitReader& bits) {
        uint32_t count;
        if (!bits.read(5, &count)) return false;
        if (count > 16) return false;
        uint8_t lengths[16] = {};
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t length;
            if (!bits.read(4, &length)) return false;
            lengths[i] = static_cast<uint8_t>(length);
        }
        return build(lengths, count);
    }

    // The symbol at the reader; false for a bit pattern that is no code.
    bool decode(BitReader& bits, uint32_t* symbol) const {
        uint32_t peek = bits.peek16();
        uint16_t fast = fast_[peek & ((1u << kFastBits) - 1)];
        if (fast) {
            *symbol = fast >> 8;
            return bits.skip(fast & 0xFF);
        }
        for (uint32_t i = 0; i < long_count_; ++i) {
            const Code& code = long_codes_[i];
            if ((peek & ((1u << code.length) - 1)) == code.bits) {
                *symbol = code.symbol;
                return bits.skip(code.length);
            }
        }
        return false;
    }

    // A number coded as a symbol v: v itself for 0 and 1, else 2^(v-1) plus v-1 more bits.
    bool decode_value(BitReader& bits, uint32_t* value) const {
        uint32_t symbol;
        if (!decode(bits, &symbol)) return false;
        if (symbol < 2) {
            *value = symbol;
            return true;
        }
        uint32_t extra;
        if (!bits.read(symbol - 1, &extra)) return false;
        *value = (1u << (symbol - 1)) | extra;
        return true;
    }

  private:
    struct Code {
        uint16_t bits;  // in stream order: the first bit in the lowest place
        uint8_t length;
        uint8_t symbol;
    };

    static uint16_t reversed(uint32_t code, uint32_t length) {
        uint32_t out = 0;
        for (uint32_t i = 0; i < length; ++i) out |= ((code >> i) & 1) << (length - 1 - i);
        return static_cast<uint16_t>(out);
    }

    // Codes by increasing length, then symbol; a table that claims more codes than there are
    // is refused.
    bool build(const uint8_t* lengths, uint32_t count) {
        std::memset(fast_, 0, sizeof fast_);
        long_count_ = 0;
        uint32_t next = 0;  // the next code, left-aligned in 16 bits
        for (uint32_t length = 1; length <= 15; ++length) {
            for (uint32_t symbol = 0; symbol < count; ++symbol) {
                if (lengths[symbol] != length) continue;
                if (next >= 0x10000) return false;
                Code code{reversed(next >> (16 - length), length), static_cast<uint8_t>(length),
                          static_cast<uint8_t>(symbol)};
                next += 1u << (16 - length);
                add(code);
            }
        }
        return true;
    }

    void add(const Code& code) {
        if (code.length > kFastBits) {
            long_codes_[long_count_++] = code;
            return;
        }
        uint16_t entry = static_cast<uint16_t>(code.symbol << 8 | code.length);
        for (uint32_t high = 0; high < (1u << (kFastBits - code.length)); ++high) {
            fast_[code.bits | high << code.length] = entry;
        }
    }

    uint16_t fast_[1u << kFastBits];  // symbol << 8 | length; 0 = no short code
    Code long_codes_[16];
    uint32_t long_count_ = 0;
};

struct Output {
    uint8_t* base;
    uint32_t length;  // the unpacked length the header gives
    uint32_t at = 0;

    bool room(uint32_t n) const { return n <= length - at; }
};

void copy_match(uint8_t* out, uint32_t distance, uint32_t length) {
    const uint8_t* from = out - distance;
    if (distance == 1) {
        std::memset(out, *from, length);
    } else if (distance >= length) {
        std::memcpy(out, from, length);
    } else {
        for (uint32_t i = 0; i < length; ++i) out[i] = from[i];  // repeats the last distance
    }
}

int32_t unpack_chunk(BitReader& bits, Output& out) {
    HuffmanTable literal_runs, distances, lengths;
    if (!literal_runs.read(bits) || !distances.read(bits) || !lengths.read(bits)) return kBadTable;
    uint32_t parts;
    if (!bits.read(16, &parts)) return kTruncated;
    for (uint32_t part = 0; part < parts; ++part) {
        uint32_t run;
        if (!literal_runs.decode_value(bits, &run)) return kBadCode;
        if (run) {
            const uint8_t* literals = bits.take(run);
            if (!literals) return kTruncated;
            if (!out.room(run)) return kBadReference;
            std::memmove(out.base + out.at, literals, run);
            out.at += run;
        }
        if (part + 1 == parts) break;
        uint32_t distance, length;
        if (!distances.decode_value(bits, &distance) || !lengths.decode_value(bits, &length)) {
            return kBadCode;
        }
        distance += 1;
        length += 2;
        if (distance > out.at || !out.room(length)) return kBadReference;
        copy_match(out.base + out.at, distance, length);
        out.at += length;
    }
    return 0;
}

uintptr_t address(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

// The chunks until the unpacked length is written. The header's chunk count is one byte and
// wraps on large files, so it is not trusted.
int32_t unpack_stream(const uint8_t* data, uint32_t packed, Output& out) {
    BitReader bits(data, packed);
    uint32_t ignored;
    if (!bits.read(2, &ignored)) return out.length == 0 ? 0 : kTruncated;
    while (out.at < out.length) {
        if (int32_t error = unpack_chunk(bits, out)) return error;
    }
    return 0;
}

}  // namespace

const char* unpack_failure_text(int32_t result) {
    switch (result) {
        case kBadHeader:
            return "its packed header is damaged";
        case kTruncated:
            return "its packed data is cut short";
        case kBadTable:
            return "a code table of its packed data is damaged";
        case kBadCode:
            return "its packed data holds a bit pattern that is no code";
        case kBadReference:
            return "its packed data refers outside what it unpacks";
        case kPackedChecksum:
            return "its packed data does not match its check value";
        case kUnpackedChecksum:
            return "what it unpacks to does not match its check value";
        case kNoRoom:
            return "it unpacks to more than the room it is given";
        default:
            return "it could not be unpacked";
    }
}

int32_t unpack_rnc(const uint8_t* source, uint32_t source_size, uint8_t* destination,
                   uint32_t destination_capacity) {
    if (!source || source_size < 4 || std::memcmp(source, "RNC\x01", 4) != 0) return 0;
    if (source_size < kHeaderSize) return kBadHeader;
    const uint32_t unpacked = file_big_u32(source + 4);
    const uint32_t packed = file_big_u32(source + 8);
    const uint16_t unpacked_crc = big_endian_u16(source + 12);
    const uint16_t packed_crc = big_endian_u16(source + 14);
    const uint32_t leeway = source[16];
    if (unpacked > INT32_MAX) return kBadHeader;
    if (packed > source_size - kHeaderSize) return kTruncated;
    if (!destination && unpacked) return kNoRoom;
    const uint8_t* data = source + kHeaderSize;
    if (crc16(data, packed) != packed_crc) return kPackedChecksum;

    // Unpacking in place asks the room the leeway gives, as the format promises. The stream
    // is then read from a copy: packers work out the leeway for their own way of reading
    // ahead, which need not be ours, and a copy makes every such stream safe.
    std::vector<uint8_t> copy;
    const bool overlap = address(destination) < address(data) + packed &&
                         address(data) < address(destination) + uint64_t{unpacked};
    if (overlap) {
        if (uint64_t{unpacked} + leeway > destination_capacity) return kNoRoom;
        copy.assign(data, data + packed);
        data = copy.data();
    } else if (unpacked > destination_capacity) {
        return kNoRoom;
    }

    Output out{destination, unpacked};
    if (int32_t error = unpack_stream(data, packed, out)) return error;
    if (crc16(destination, unpacked) != unpacked_crc) return kUnpackedChecksum;
    return static_cast<int32_t>(unpacked);
}
