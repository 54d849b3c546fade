// The bit reader of the movie's compressed data: bits are taken least significant first,
// bytes in order. It never reads outside [start, end): past the end it delivers zero bits and
// remembers that the data ran out, so that a damaged stream ends its frame instead of reading
// on into memory that is not its own.
#pragma once

#include <cstdint>
#include <cstring>

class MovieBitReader {
  public:
    MovieBitReader(const uint8_t* start, const uint8_t* end) : pos_(start), end_(end) {}

    // At least `count` (up to 56) bits are buffered afterwards.
    void need(uint32_t count) {
        if (count_ < count) refill();
    }
    // The next `count` bits without taking them; need(count) first.
    uint32_t peek(uint32_t count) const {
        return static_cast<uint32_t>(buffer_) & ((1u << count) - 1);
    }
    void skip(uint32_t count) {
        buffer_ >>= count;
        count_ -= count;
    }
    uint32_t bit() {
        need(1);
        const uint32_t b = static_cast<uint32_t>(buffer_) & 1;
        skip(1);
        return b;
    }
    uint32_t bits(uint32_t count) {
        need(count);
        const uint32_t v = peek(count);
        skip(count);
        return v;
    }
    // True once a bit beyond the end has been taken.
    bool ran_out() const { return padding_bits_ > count_; }

  private:
    void refill() {
        if (end_ - pos_ >= 8) {
            uint64_t word;
            std::memcpy(&word, pos_, 8);  // little-endian machine
            buffer_ |= word << count_;
            const uint32_t taken = (63 - count_) >> 3;
            pos_ += taken;
            count_ += taken * 8;
            return;
        }
        while (count_ <= 56) {
            if (pos_ < end_) {
                buffer_ |= static_cast<uint64_t>(*pos_++) << count_;
            } else {
                padding_bits_ += 8;
            }
            count_ += 8;
        }
    }

    const uint8_t* pos_;
    const uint8_t* end_;
    uint64_t buffer_ = 0;
    uint32_t count_ = 0;  // bits in buffer_
    // Zero bits put into buffer_ from beyond the end; the last ones buffered are these.
    uint32_t padding_bits_ = 0;
};
