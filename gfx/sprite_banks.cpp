#include "gfx/sprite_banks.h"

#include <cstring>
#include <vector>

#include "shell/error_log.h"

namespace {

constexpr uint32_t kUnknown = 0xFFFFFFFFu;
constexpr uint32_t kRunsOff = 0xFFFFFFFEu;

// Where the row that starts at each code position ends. Records may share rows or start in
// the middle of one another's, so every code position is walked at most once.
class RowEnds {
  public:
    RowEnds(const uint8_t* data, uint32_t length)
        : data_(data), length_(length), ends_(length, kUnknown) {}

    // Just past the row starting at start, or kRunsOff when it has no end inside the data.
    uint32_t row_end(uint32_t start) {
        path_.clear();
        uint64_t position = start;
        uint32_t end;
        for (;;) {
            if (position >= length_) {
                end = kRunsOff;
                break;
            }
            if (ends_[position] != kUnknown) {
                end = ends_[position];
                break;
            }
            path_.push_back(static_cast<uint32_t>(position));
            const int8_t code = static_cast<int8_t>(data_[position]);
            if (code == 0) {
                end = static_cast<uint32_t>(position + 1);
                break;
            }
            position += 1 + (code > 0 ? code : 0);
        }
        for (uint32_t p : path_) ends_[p] = end;
        return end;
    }

  private:
    const uint8_t* data_;
    uint32_t length_;
    std::vector<uint32_t> ends_;
    std::vector<uint32_t> path_;
};

int32_t check_records(const Sprite* first, const Sprite* end, const uint8_t* data,
                      uint32_t data_length) {
    RowEnds rows(data, data_length);
    for (const Sprite* sprite = first; sprite < end; ++sprite) {
        const uint32_t offset = sprite->data;
        if (offset > data_length) return SPRITE_BANK_OFFSET_OUTSIDE;
        if (sprite_is_empty(*sprite)) continue;  // never read
        uint32_t position = offset;
        for (int32_t row = 0; row < sprite->height; ++row) {
            position = rows.row_end(position);
            if (position == kRunsOff) return SPRITE_BANK_ROWS_OUTSIDE;
        }
    }
    return SPRITE_BANK_READY;
}

int32_t check_bank(uint8_t* table, uint32_t table_length, uint8_t* data, uint32_t data_length,
                   uint32_t min_records) {
    if (table_length % sizeof(Sprite) != 0) return SPRITE_BANK_TABLE_TRUNCATED;
    if (table_length / sizeof(Sprite) < min_records) return SPRITE_BANK_TOO_FEW_RECORDS;
    const uint32_t base = ptr_to_linear(data);
    if (base == 0 || !linear_range_to_ptr(base, data_length ? data_length : 1)) {
        return SPRITE_BANK_NOT_ADDRESSABLE;
    }
    auto first = reinterpret_cast<const Sprite*>(table);
    return check_records(first, first + table_length / sizeof(Sprite), data, data_length);
}

}  // namespace

bool sprite_bank_table_at_fault(int32_t result, const uint8_t* table, uint32_t table_length,
                                uint32_t data_length) {
    if (result == SPRITE_BANK_TABLE_TRUNCATED || result == SPRITE_BANK_TOO_FEW_RECORDS) return true;
    if (table == nullptr || data_length == 0) return false;
    bool inside_seen = false, outside_seen = false;
    for (uint32_t at = 0; at + sizeof(Sprite) <= table_length; at += sizeof(Sprite)) {
        Sprite sprite;
        std::memcpy(&sprite, table + at, sizeof sprite);
        // An empty sprite has no rows: only an offset past the pixel file's end is out of place
        // (empty records after the last sprite point at the end itself).
        if (sprite_is_empty(sprite) && sprite.data <= data_length) continue;
        const bool inside = sprite.data < data_length;
        if (inside && outside_seen) return true;  // past the end, then inside again
        inside_seen = inside_seen || inside;
        outside_seen = outside_seen || !inside;
    }
    return !inside_seen;
}

const char* sprite_bank_error_text(int32_t result) {
    switch (result) {
        case SPRITE_BANK_READY:
            return "ready";
        case SPRITE_BANK_TABLE_TRUNCATED:
            return "the table file ends inside a record";
        case SPRITE_BANK_TOO_FEW_RECORDS:
            return "the table file has too few records";
        case SPRITE_BANK_OFFSET_OUTSIDE:
            return "a record points beyond the pixel file";
        case SPRITE_BANK_ROWS_OUTSIDE:
            return "a sprite's rows run past the end of the pixel file";
        case SPRITE_BANK_NOT_ADDRESSABLE:
            return "the pixel file is not in the address space";
        default:
            return "unknown result";
    }
}

int32_t setup_sprite_bank(uint8_t* table, uint32_t table_length, uint8_t* data,
                          uint32_t data_length, uint32_t min_records, const char* name,
                          SpriteBank* bank) {
    const int32_t result = table && data
                               ? check_bank(table, table_length, data, data_length, min_records)
                               : SPRITE_BANK_NOT_ADDRESSABLE;
    if (result != SPRITE_BANK_READY) {
        log_error("Sprite bank %s refused: %s.", name ? name : "", sprite_bank_error_text(result));
        return result;
    }
    bank->first = reinterpret_cast<Sprite*>(table);
    bank->end = bank->first + table_length / sizeof(Sprite);
    bank->data = data;
    // Every offset is known to lie inside the pixel file, so the base is added whatever the
    // address the file was loaded at.
    const uint32_t base = ptr_to_linear(data);
    for (Sprite* sprite = bank->first; sprite < bank->end; ++sprite) sprite->data += base;
    return SPRITE_BANK_READY;
}

int32_t relocate_sprites(Sprite* first, Sprite* end, const uint8_t* base) {
    const uint32_t linear = ptr_to_linear(base);
    if (linear == 0) return -1;
    for (Sprite* sprite = first; sprite < end; ++sprite) {
        if (sprite->data < linear) sprite->data += linear;
    }
    return 1;
}

int32_t unrelocate_sprites(Sprite* first, Sprite* end, const uint8_t* base) {
    const uint32_t linear = ptr_to_linear(base);
    if (linear == 0) return -1;
    for (Sprite* sprite = first; sprite < end; ++sprite) {
        if (sprite->data >= linear) sprite->data -= linear;
    }
    return 1;
}
