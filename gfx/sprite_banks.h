// Sprite banks: a table file (.tab, 6-byte Sprite records) and a pixel file (.dat, the
// run-length rows of every sprite) loaded as a pair. Loaded tables hold offsets into the
// pixel file; relocation turns them into linear addresses of the game's address space.
#pragma once

#include <cstdint>

#include "gfx/sprite.h"

struct SpriteBank {
    Sprite* first;  // the loaded table, used in place
    Sprite* end;    // just past the last record
    uint8_t* data;  // the loaded pixel file (the base)
};

enum SpriteBankResult : int32_t {
    SPRITE_BANK_READY = 1,
    SPRITE_BANK_TABLE_TRUNCATED = -1,  // the table is not a whole number of records
    SPRITE_BANK_TOO_FEW_RECORDS = -2,  // fewer records than the caller needs
    SPRITE_BANK_OFFSET_OUTSIDE = -3,   // a record points beyond the pixel file
    SPRITE_BANK_ROWS_OUTSIDE = -4,     // a record's rows run past the end of the pixel file
    SPRITE_BANK_NOT_ADDRESSABLE = -5,  // the pixel file is not in the game's address space
};

const char* sprite_bank_error_text(int32_t result);

// Which file of a refused pair is damaged, for its refusal: a table that is not whole records,
// or too few of them, or whose records point past the pixels out of their order (a pixel file
// cut short leaves the table's last records past its end, after others inside it), is the
// table's fault; otherwise the pixel file's. The table is the one refused, not relocated.
bool sprite_bank_table_at_fault(int32_t result, const uint8_t* table, uint32_t table_length,
                                uint32_t data_length);

// Checks a freshly loaded bank and relocates it in place: every record's rows must lie
// wholly inside the pixel file, so that no blitter can read past it. Refuses a damaged bank
// (logging why, with name) and leaves it untouched; SPRITE_BANK_READY when bank is filled.
int32_t setup_sprite_bank(uint8_t* table, uint32_t table_length, uint8_t* data,
                          uint32_t data_length, uint32_t min_records, const char* name,
                          SpriteBank* bank);

// Offsets below base's linear address become addresses, and back. Both are idempotent as
// long as every offset is smaller than that address. -1 when base is not in the space.
int32_t relocate_sprites(Sprite* first, Sprite* end, const uint8_t* base);
int32_t unrelocate_sprites(Sprite* first, Sprite* end, const uint8_t* base);
