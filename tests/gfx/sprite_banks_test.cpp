/*
 * Checks how a sprite bank is made from a table of six-byte records and a file of run-coded
 * pixels. Setting up a bank validates the records and turns their file offsets into linear
 * addresses; relocating and unrelocating do that conversion alone, in both directions. The tests
 * compare the raw table bytes before and after, because a refusal must leave them unchanged. Pixel
 * data goes through place() when it has to be addressable, while an ordinary vector serves as
 * memory that must be refused.
 */
#include "gfx/sprite_banks.h"

#include "tests/gfx/drawing_harness.h"

namespace {

using SpriteBanks = DrawingTest;

// In the pixel codes a positive n is followed by n pixels, a negative one skips that many columns
// and 0 ends the row. The twelve bytes therefore read 5 6 . 7 and . . 8 9, with 0xFF skipping one
// column and 0xFE two.
SpriteBankFiles two_sprite_bank() {
    SpriteBankBuilder builder;
    builder.add_record(0, 0, 0);                                          // offset 0, empty
    builder.add_codes(4, 2, {2, 5, 6, 0xFF, 1, 7, 0, 0xFE, 2, 8, 9, 0});  // 12 bytes at 0
    builder.add_codes(1, 1, {1, 3, 0});                                   // 3 bytes at 12
    return builder.files();
}

// Reads the offset or address in the first four bytes of a record, lowest byte first. Working on
// bytes lets the test see exactly what is stored, whatever the Sprite type makes of it.
uint32_t record_data(const std::vector<uint8_t>& table, int record) {
    const uint8_t* p = &table[record * 6];
    // The top byte is widened to unsigned before the shift, since as an int a value of 0x80 or
    // more would be shifted into the sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

TEST_F(SpriteBanks, SetUpTurnsOffsetsIntoAddressesOfThePixelFile) {
    const SpriteBankFiles files = two_sprite_bank();
    std::vector<uint8_t> table = files.table;
    uint8_t* data = place(files.data);
    SpriteBank bank{};
    // The table is 3 records of 6 bytes, the pixel file 12 + 3 bytes, and 3 is the least number of
    // records accepted, which this table just meets.
    ASSERT_EQ(setup_sprite_bank(table.data(), 18, data, 15, 3, "bank", &bank), SPRITE_BANK_READY);
    const uint32_t base = ptr_to_linear(data);
    EXPECT_EQ(bank.first, reinterpret_cast<Sprite*>(table.data()));
    EXPECT_EQ(bank.end - bank.first, 3);
    EXPECT_EQ(bank.data, data);
    EXPECT_EQ(uint32_t{bank.first[1].data}, base + 0);
    EXPECT_EQ(uint32_t{bank.first[2].data}, base + 12);
    EXPECT_EQ(bank.first[2].width, 1);
    EXPECT_EQ(sprite_pixels(bank.first[2]), data + 12);
}

TEST_F(SpriteBanks, RelocatingOrUnrelocatingTwiceChangesNothingMore) {
    const SpriteBankFiles files = two_sprite_bank();
    std::vector<uint8_t> table = files.table;
    uint8_t* data = place(files.data);
    const uint32_t base = ptr_to_linear(data);
    auto first = reinterpret_cast<Sprite*>(table.data());
    Sprite* end = first + 3;

    ASSERT_EQ(relocate_sprites(first, end, data), 1);
    // This snapshot is what the second relocation must reproduce. Adding the base again would turn
    // base + 12 into 2 * base + 12.
    const std::vector<uint8_t> relocated = table;
    EXPECT_EQ(record_data(table, 1), base);
    EXPECT_EQ(record_data(table, 2), base + 12);
    relocate_sprites(first, end, data);
    EXPECT_EQ(table, relocated);

    ASSERT_EQ(unrelocate_sprites(first, end, data), 1);
    EXPECT_EQ(table, files.table);
    unrelocate_sprites(first, end, data);
    EXPECT_EQ(table, files.table);
}

TEST_F(SpriteBanks, RelocationAgainstMemoryOutsideTheSpaceIsRefused) {
    std::vector<uint8_t> table = two_sprite_bank().table;
    // An ordinary vector, not memory from place(). Both directions must return -1 before changing
    // a record, or the table would be left half converted.
    std::vector<uint8_t> foreign(16);
    auto first = reinterpret_cast<Sprite*>(table.data());
    EXPECT_EQ(relocate_sprites(first, first + 3, foreign.data()), -1);
    EXPECT_EQ(unrelocate_sprites(first, first + 3, foreign.data()), -1);
    EXPECT_EQ(table, two_sprite_bank().table);
}

TEST_F(SpriteBanks, RecordsMaySharePixelsAndEmptyOnesMayPointAtTheEnd) {
    SpriteBankBuilder builder;
    builder.add_codes(2, 2, {1, 4, 0, 1, 5, 0});
    builder.add_record(3, 1, 1);  // the second row of record 0
    // Offset 6 equals the length of the file. With a width of 0 there are no pixels to read there,
    // so the height of 9 does not matter.
    builder.add_record(6, 0, 9);  // empty, at the very end
    std::vector<uint8_t> table = builder.files().table;
    SpriteBank bank{};
    EXPECT_EQ(
        setup_sprite_bank(table.data(), 18, place(builder.files().data), 6, 0, "shared", &bank),
        SPRITE_BANK_READY);
}

// One bank to be refused, with the result it must give. The lengths passed to the setup are the
// sizes of the two vectors, so a file is cut short simply by listing fewer bytes.
struct DamagedBank {
    const char* name;
    std::vector<uint8_t> table;
    std::vector<uint8_t> data;
    uint32_t min_records;
    int32_t expected;
};

// The table bytes of a single record. The offset is written as given, with no pixel data behind
// it, so it may point anywhere.
std::vector<uint8_t> record(uint32_t offset, uint8_t width, uint8_t height) {
    SpriteBankBuilder builder;
    builder.add_record(offset, width, height);
    return builder.files().table;
}

// The first table is taken by value and extended, so the caller's own is not changed.
std::vector<uint8_t> join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(SpriteBanks, DamagedBanksAreRefusedAndLeftAsTheyWere) {
    // The boundary lies at the file length. In a 3-byte file, offset 4 is already outside, while
    // offset 3 passes that check and fails because its row has no bytes. The code 0x7F promises
    // 127 pixels that are not there. The offset 0xFFFFFFF0 guards against 32-bit sums that wrap:
    // adding 0x10 to it gives 0, which would look like a valid place.
    const std::vector<DamagedBank> cases = {
        {"table cut inside a record",
         join(record(0, 1, 1), {0, 0, 0}),
         {1, 3, 0},
         0,
         SPRITE_BANK_TABLE_TRUNCATED},
        {"fewer records than needed", record(0, 1, 1), {1, 3, 0}, 2, SPRITE_BANK_TOO_FEW_RECORDS},
        {"offset beyond the pixel file", record(4, 1, 1), {1, 3, 0}, 0, SPRITE_BANK_OFFSET_OUTSIDE},
        {"empty record beyond the pixel file",
         record(4, 0, 0),
         {1, 3, 0},
         0,
         SPRITE_BANK_OFFSET_OUTSIDE},
        {"offset at the end of the file", record(3, 1, 1), {1, 3, 0}, 0, SPRITE_BANK_ROWS_OUTSIDE},
        {"last row without its end code",
         record(0, 1, 2),
         {1, 3, 0, 1, 4},
         0,
         SPRITE_BANK_ROWS_OUTSIDE},
        {"more rows than the file holds",
         record(0, 1, 3),
         {1, 3, 0, 1, 4, 0},
         0,
         SPRITE_BANK_ROWS_OUTSIDE},
        {"copy run longer than the file",
         record(0, 4, 1),
         {0x7F, 1, 2, 0},
         0,
         SPRITE_BANK_ROWS_OUTSIDE},
        {"a later record damaged",
         join(record(0, 1, 1), record(1, 1, 1)),
         {0, 0x7F},
         0,
         SPRITE_BANK_ROWS_OUTSIDE},
        {"offset far beyond", record(0xFFFFFFF0u, 1, 1), {1, 3, 0}, 0, SPRITE_BANK_OFFSET_OUTSIDE},
    };
    for (const DamagedBank& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> table = c.table;
        SpriteBank bank{};
        EXPECT_EQ(
            setup_sprite_bank(table.data(), static_cast<uint32_t>(table.size()), place(c.data),
                              static_cast<uint32_t>(c.data.size()), c.min_records, c.name, &bank),
            c.expected);
        // In the case with a damaged later record the first record is good, so this also shows
        // that records are not converted before the whole table has passed.
        EXPECT_EQ(table, c.table);
        // The bank was zeroed above and a refusal must not fill it in, so a caller cannot pick up
        // a half-made one.
        EXPECT_EQ(bank.first, nullptr);
        EXPECT_STRNE(sprite_bank_error_text(c.expected), "unknown result");
    }
}

// A refusal names the file that is damaged: a pixel file cut short leaves the table's last
// records past its end, after others inside it; a damaged table points past the pixels out of
// that order, or before any record lies inside them.
TEST_F(SpriteBanks, ARefusalBlamesTheTableOrThePixelFile) {
    // The function under test gets the table and the length of the pixel file, but not the pixels,
    // so the order of the offsets has to decide. With 4 bytes of pixels, offsets 0, 3, 6 leave
    // just the last one outside, which fits a file cut short. With 6 bytes, offsets 0, 100000, 3
    // go out and come back in, which a cut cannot explain.
    const struct {
        const char* name;
        int32_t result;
        std::vector<uint8_t> table;
        uint32_t data_length;
        bool table_fault;
    } cases[] = {
        {"table cut inside a record", SPRITE_BANK_TABLE_TRUNCATED, {0, 0, 0}, 3, true},
        {"too few records", SPRITE_BANK_TOO_FEW_RECORDS, record(0, 1, 1), 3, true},
        {"pixels cut short", SPRITE_BANK_OFFSET_OUTSIDE,
         join(join(record(0, 1, 1), record(3, 1, 1)), record(6, 1, 1)), 4, false},
        {"rows running past the end", SPRITE_BANK_ROWS_OUTSIDE, record(0, 1, 2), 3, false},
        {"an empty pixel file", SPRITE_BANK_OFFSET_OUTSIDE, record(0, 1, 1), 0, false},
        {"a record past the pixels before others inside", SPRITE_BANK_OFFSET_OUTSIDE,
         join(join(record(0, 1, 1), record(100000, 8, 8)), record(3, 1, 1)), 6, true},
        {"the only drawn record past the pixels", SPRITE_BANK_OFFSET_OUTSIDE,
         join(record(0, 0, 0), record(100000, 8, 8)), 6, true},
        // An empty record has no rows for a cut pixel file to lose: one pointing past the end
        // before records inside is the table's; empty ones after the last sprite may point at
        // the old end of a pixel file cut short.
        {"an empty first record past the pixels", SPRITE_BANK_OFFSET_OUTSIDE,
         join(join(record(0xFFFFFFFFu, 0, 0), record(0, 1, 1)), record(3, 1, 1)), 6, true},
        {"empty last records past the pixels", SPRITE_BANK_OFFSET_OUTSIDE,
         join(join(record(0, 1, 1), record(3, 1, 1)), record(9, 0, 0)), 6, false},
        // At the pixels' very end an empty record lies inside them, wherever it stands.
        {"an empty record at the pixels' end before records inside", SPRITE_BANK_ROWS_OUTSIDE,
         join(join(record(0, 1, 1), record(6, 0, 0)), record(3, 1, 2)), 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sprite_bank_table_at_fault(c.result, c.table.data(),
                                             static_cast<uint32_t>(c.table.size()), c.data_length),
                  c.table_fault);
    }
}

TEST_F(SpriteBanks, APixelFileOutsideTheAddressSpaceIsRefused) {
    std::vector<uint8_t> table = record(0, 1, 1);
    // Table and pixels form a good bank of one pixel, so the place of the pixels in memory is the
    // sole reason for the refusal.
    std::vector<uint8_t> data = {1, 3, 0};
    SpriteBank bank{};
    EXPECT_EQ(setup_sprite_bank(table.data(), 6, data.data(), 3, 0, "heap", &bank),
              SPRITE_BANK_NOT_ADDRESSABLE);
}

}  // namespace
