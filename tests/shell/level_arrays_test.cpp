/*
 * Checks how the level arrays of the arena table are laid out, back to front, in one main buffer,
 * with an optional secondary pool tried first for arrays that may go there. The expected figures
 * are held here separately, so sizes, totals and addresses are worked out without reading them
 * from the table under test. The table, the pool variables and the named array pointers are
 * globals, so the fixture resets the table and pool around each test, and a test sets up the pool
 * before it calls the layout. Tests of single rules use short tables of their own, ended by a null
 * entry.
 */
#include "shell/level_arrays.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/map_grid.h"
#include "shell/world_store_records.h"

namespace {

// The arena table as written down for the game: element size, count, small-memory count.
struct Figures {
    // A small of 0 means the array keeps its ordinary count. A small count is not always the lower
    // one: entry 9 goes from 10000 to 11000.
    uint32_t size, count, small;
};
// The position in this list is the array's index in memory_arena_table, so the order matters as
// much as the numbers. Loops up to LEVEL_ARRAY_COUNT index this list too and would read past its
// end if the table grew alone.
constexpr Figures kFigures[39] = {
    {18, 16513, 0},   {18, 4512, 0},     {16, 4000, 0},    {10, 20000, 0},    {32, 15000, 11000},
    {36, 2000, 1500}, {6, 64000, 0},     {32, 4000, 1000}, {16, 10000, 0},    {40, 10000, 11000},
    {54, 66, 0},      {36, 500, 0},      {36, 1000, 0},    {6, 26000, 16000}, {14, 13000, 9000},
    {4, 3000, 0},     {2, 18000, 0},     {16, 6000, 0},    {18, 1200, 0},     {16, 500, 0},
    {10, 2000, 2000}, {32, 800, 2000},   {40, 1300, 2000}, {36, 60, 0},       {32, 1400, 0},
    {40, 1400, 0},    {39, 18000, 1124}, {32, 1200, 1000}, {32, 1200, 1},     {1, 292228, 0},
    {8, 45000, 3000}, {5, 45001, 2500},  {16, 4001, 1000}, {11, 4001, 700},   {32, 1, 0},
    {28, 2000, 1},    {1, 101, 1},       {32, 20, 0},      {22, 200, 0}};

// The bytes an array takes up: the next multiple of four strictly above its size, so 1 to 4 bytes
// are added. 18 bytes take 20, and 100 take 104 although 100 is already a multiple of four.
uint32_t room(uint32_t bytes) {
    return (bytes + 4) / 4 * 4;
}

class LevelArrays : public ::testing::Test {
  protected:
    // With a null pool and 0 bytes free, every array has to go to the main buffer unless a test
    // sets up a pool itself.
    void SetUp() override {
        reset_memory_arena_table();
        secondary_pool_next = nullptr;
        secondary_pool_free = 0;
    }
    // The buffers are vectors local to each test and are gone by now. Without the reset the table
    // would keep addresses into freed memory, and a later layout would pass over those entries as
    // already placed.
    void TearDown() override {
        reset_memory_arena_table();
        secondary_pool_next = nullptr;
        secondary_pool_free = 0;
    }
    // The offset in `buffer` just past the highest array placed there.
    static uint32_t end_of_arrays(const std::vector<uint8_t>& buffer) {
        uint32_t end = 0;
        for (int i = 0; i < LEVEL_ARRAY_COUNT; ++i) {
            const LevelArray& e = memory_arena_table[i];
            // Leaves out entries without an address and those that went to the secondary pool.
            if (e.placed < buffer.data() || e.placed >= buffer.data() + buffer.size()) continue;
            // Counts the padding as well, so the result can be compared with sums of room().
            uint32_t stop =
                static_cast<uint32_t>(e.placed - buffer.data()) + room(e.count * e.element_size);
            if (stop > end) end = stop;
        }
        return end;
    }
};

TEST_F(LevelArrays, TableHoldsTheGamesFigures) {
    for (int i = 0; i < LEVEL_ARRAY_COUNT; ++i) {
        EXPECT_EQ(memory_arena_table[i].element_size, kFigures[i].size) << i;
        EXPECT_EQ(memory_arena_table[i].count, kFigures[i].count) << i;
    }
    // The entry after the last array has a null pointer. The layout is given no entry count, so
    // this is what marks the end of the table.
    EXPECT_EQ(memory_arena_table[LEVEL_ARRAY_COUNT].pointer, nullptr);
}

TEST_F(LevelArrays, DefaultLayoutTakesTheGamesTotalBackToFront) {
    uint32_t total = 0, map_image = 0;
    for (int i = 0; i < 39; ++i) total += room(kFigures[i].size * kFigures[i].count);
    // Entries 0 to 17, my_big_map to col_columns, form the block that starts at map_file_buffer.
    for (int i = 0; i < 18; ++i) map_image += room(kFigures[i].size * kFigures[i].count);
    // These two sums test only the figures above, so a mistyped figure is caught before any
    // address is compared.
    ASSERT_EQ(total, 4861556u);
    ASSERT_EQ(map_image, 2806084u);

    std::vector<uint8_t> buffer(kDefaultMemoryPoolSize);
    const uint32_t text = 1001;  // rounded up to 1004
    ASSERT_EQ(lay_out_level_arrays(memory_arena_table, buffer.data(),
                                   static_cast<uint32_t>(buffer.size()), text),
              1);
    EXPECT_EQ(main_buffer, buffer.data());
    EXPECT_EQ(memory_pool_size, kDefaultMemoryPoolSize);
    // The last entry of the table is placed first, directly after the text.
    EXPECT_EQ(memory_arena_table[LEVEL_ARRAY_LEVEL_MISCS].placed, buffer.data() + 1004);
    EXPECT_EQ(end_of_arrays(buffer), 1004 + total);
    // Each entry follows the one after it in the table.
    for (int i = 0; i < 38; ++i) {
        // For example, level_miscs at 1004 holds 22 * 200 = 4400 bytes and takes 4404, so entry 37
        // starts at 5408.
        const LevelArray& later = memory_arena_table[i + 1];
        EXPECT_EQ(memory_arena_table[i].placed,
                  later.placed + room(kFigures[i + 1].size * kFigures[i + 1].count))
            << i;
    }
    EXPECT_EQ(map_file_buffer, memory_arena_table[LEVEL_ARRAY_COL_COLUMNS].placed);
    // my_big_map is entry 0 and so lies highest; its end is also the end of the map block, 2806084
    // bytes after map_file_buffer.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(my_big_map) + room(18 * 16513),
              map_file_buffer + map_image);
}

TEST_F(LevelArrays, EveryArrayIsReachedByItsName) {
    std::vector<uint8_t> buffer(kDefaultMemoryPoolSize);
    ASSERT_EQ(lay_out_level_arrays(memory_arena_table, buffer.data(),
                                   static_cast<uint32_t>(buffer.size()), 0),
              1);
    struct Named {
        const void* pointer;
        LevelArrayId id;
        const char* name;
    };
    // The list copies the pointer values when it is built, so it must come after the layout that
    // sets them.
    const Named named[] = {
        {my_big_map, LEVEL_ARRAY_MY_BIG_MAP, "my_big_map"},
        {textures, LEVEL_ARRAY_TEXTURES, "textures"},
        {face_textures, LEVEL_ARRAY_FACE_TEXTURES, "face_textures"},
        {object_points, LEVEL_ARRAY_OBJECT_POINTS, "object_points"},
        {object_faces, LEVEL_ARRAY_OBJECT_FACES, "object_faces"},
        {objects, LEVEL_ARRAY_OBJECTS, "objects"},
        {quick_lights, LEVEL_ARRAY_QUICK_LIGHTS, "quick_lights"},
        {full_lights, LEVEL_ARRAY_FULL_LIGHTS, "full_lights"},
        {normals, LEVEL_ARRAY_NORMALS, "normals"},
        {object_faces4, LEVEL_ARRAY_OBJECT_FACES4, "object_faces4"},
        {anim_tmaps, LEVEL_ARRAY_ANIM_TMAPS, "anim_tmaps"},
        {traffic_nodes, LEVEL_ARRAY_TRAFFIC_NODES, "traffic_nodes"},
        {light_commands, LEVEL_ARRAY_LIGHT_COMMANDS, "light_commands"},
        {col_vects_list, LEVEL_ARRAY_COL_VECTS_LIST, "col_vects_list"},
        {col_vects, LEVEL_ARRAY_COL_VECTS, "col_vects"},
        {walk_headers, LEVEL_ARRAY_WALK_HEADERS, "walk_headers"},
        {walk_items, LEVEL_ARRAY_WALK_ITEMS, "walk_items"},
        {col_columns, LEVEL_ARRAY_COL_COLUMNS, "col_columns"},
        {prim4_textures, LEVEL_ARRAY_PRIM4_TEXTURES, "prim4_textures"},
        {prim_face_textures, LEVEL_ARRAY_PRIM_FACE_TEXTURES, "prim_face_textures"},
        {prim_object_points, LEVEL_ARRAY_PRIM_OBJECT_POINTS, "prim_object_points"},
        {prim_object_faces, LEVEL_ARRAY_PRIM_OBJECT_FACES, "prim_object_faces"},
        {prim_object_faces4, LEVEL_ARRAY_PRIM_OBJECT_FACES4, "prim_object_faces4"},
        {prim_objects, LEVEL_ARRAY_PRIM_OBJECTS, "prim_objects"},
        {special_object_faces, LEVEL_ARRAY_SPECIAL_OBJECT_FACES, "special_object_faces"},
        {special_object_faces4, LEVEL_ARRAY_SPECIAL_OBJECT_FACES4, "special_object_faces4"},
        {floor_tiles, LEVEL_ARRAY_FLOOR_TILES, "floor_tiles"},
        {used_objectives, LEVEL_ARRAY_USED_OBJECTIVES, "used_objectives"},
        {objectives, LEVEL_ARRAY_OBJECTIVES, "objectives"},
        {user_heap, LEVEL_ARRAY_USER_HEAP, "user_heap"},
        {screen_point_pool, LEVEL_ARRAY_SCREEN_POINT_POOL, "screen_point_pool"},
        {draw_list, LEVEL_ARRAY_DRAW_LIST, "draw_list"},
        {sort_sprites, LEVEL_ARRAY_SORT_SPRITES, "sort_sprites"},
        {sort_lines, LEVEL_ARRAY_SORT_LINES, "sort_lines"},
        {commands, LEVEL_ARRAY_COMMANDS, "commands"},
        {bez_edit, LEVEL_ARRAY_BEZ_EDIT, "bez edit"},
        {spare_map_buffer, LEVEL_ARRAY_SPARE_MAP_BUFFER, "spare map buffer"},
        {used_lvl_objectives, LEVEL_ARRAY_USED_LVL_OBJECTIVES, "used_lvl_objectives"},
        {level_miscs, LEVEL_ARRAY_LEVEL_MISCS, "level_miscs"},
    };
    for (const Named& n : named) {
        // Needed beside the next check, which two null pointers would pass.
        EXPECT_NE(n.pointer, nullptr) << n.name;
        EXPECT_EQ(n.pointer, memory_arena_table[n.id].placed) << n.name;
        EXPECT_STREQ(memory_arena_table[n.id].name, n.name);
    }
    // The scratch area is a block of its own, not laid over the prototypes.
    ASSERT_NE(scratch_area, nullptr);
    const uint8_t* prims = memory_arena_table[LEVEL_ARRAY_PRIM_OBJECTS].placed;
    // The whole scratch area must end at or before the buffer's start, or begin at or after its
    // end.
    EXPECT_TRUE(scratch_area + kScratchAreaSize <= buffer.data() ||
                scratch_area >= buffer.data() + buffer.size());
    EXPECT_NE(scratch_area, prims);
}

TEST_F(LevelArrays, SmallMemoryCounts) {
    struct Case {
        bool prototype_counts;
        uint32_t total;
    };
    for (Case c : {Case{false, 3151724}, Case{true, 3218124}}) {
        // Without this the second case would begin with the entries placed by the first, and the
        // layout leaves placed entries alone.
        reset_memory_arena_table();
        use_small_memory_counts(c.prototype_counts);
        uint32_t expected = 0;
        for (int i = 0; i < 39; ++i) {
            // Entries 20 to 22 change only when asked. Entry 20 has 2000 either way, so the totals
            // differ by 32 * 1200 + 40 * 700 = 66400 bytes.
            bool prototype = i >= 20 && i <= 22;
            uint32_t count = kFigures[i].small && (!prototype || c.prototype_counts)
                                 ? kFigures[i].small
                                 : kFigures[i].count;
            EXPECT_EQ(memory_arena_table[i].count, count) << i;
            expected += room(kFigures[i].size * count);
        }
        EXPECT_EQ(expected, c.total);
        // The size is read after the counts are switched, and has to hold the 40000 bytes of text
        // besides the arrays.
        std::vector<uint8_t> buffer(static_cast<size_t>(memory_pool_size));
        ASSERT_EQ(lay_out_level_arrays(memory_arena_table, buffer.data(),
                                       static_cast<uint32_t>(buffer.size()), 40000),
                  1);
        // A text size that is already a multiple of four is not padded: 40000 stays 40000, where
        // room() would give 40004.
        EXPECT_EQ(end_of_arrays(buffer), 40000 + c.total);
    }
}

TEST_F(LevelArrays, ArraysThatDoNotFitGetNoAddress) {
    // Fewer bytes than the 4861556 the ordinary counts need. The layout then returns 0 but still
    // places what it can.
    std::vector<uint8_t> buffer(3000000);
    EXPECT_EQ(lay_out_level_arrays(memory_arena_table, buffer.data(),
                                   static_cast<uint32_t>(buffer.size()), 0),
              0);
    EXPECT_NE(level_miscs, nullptr);  // the first ones placed fit
    EXPECT_EQ(my_big_map, nullptr);   // the last one did not
    // Both the named pointer and the table entry must be null, so neither shows an address for an
    // array that has no room.
    EXPECT_EQ(memory_arena_table[LEVEL_ARRAY_MY_BIG_MAP].placed, nullptr);
    EXPECT_LE(end_of_arrays(buffer), buffer.size());
}

TEST_F(LevelArrays, SmallArraysGoToTheSecondaryPool) {
    uint8_t* a = nullptr;
    uint8_t* b = nullptr;
    uint8_t* c = nullptr;
    // Each entry gives the name, the pointer variable to set, the element size, the count and the
    // address, null until placed. Being last, c is placed first.
    LevelArray table[] = {{"a", &a, 18, 1, nullptr},
                          {"b", &b, 20, 1, nullptr},
                          {"c", &c, 100, 1, nullptr},
                          {nullptr, nullptr, 0, 0, nullptr}};
    std::vector<uint8_t> pool(200);
    std::vector<uint8_t> buffer(1000);
    // c (100 bytes, room 104) fits the first 150 bytes; b (room 24) and a (room 20) then find
    // 46 left, so b goes there and a, needing 20 of the last 22, too.
    secondary_pool_next = pool.data();
    secondary_pool_free = 150;
    ASSERT_EQ(lay_out_level_arrays(table, buffer.data(), 1000, 0), 1);
    EXPECT_EQ(c, pool.data());
    EXPECT_EQ(b, pool.data() + 104);
    EXPECT_EQ(a, pool.data() + 128);
    EXPECT_EQ(secondary_pool_free, 2);
    // The three rooms add up to 104 + 24 + 20 = 148, which leaves 2 of the 150 bytes.
    EXPECT_EQ(secondary_pool_next, pool.data() + 148);
}

TEST_F(LevelArrays, SecondaryPoolNeverOverfills) {
    uint8_t* c = nullptr;
    LevelArray table[] = {{"c", &c, 100, 1, nullptr}, {nullptr, nullptr, 0, 0, nullptr}};
    std::vector<uint8_t> pool(200);
    std::vector<uint8_t> buffer(1000);
    // 100 bytes are fewer than 101 free, but their room of 104 is not.
    secondary_pool_next = pool.data();
    secondary_pool_free = 101;
    ASSERT_EQ(lay_out_level_arrays(table, buffer.data(), 1000, 0), 1);
    // An array the pool cannot hold falls back to the main buffer, here at its very start as there
    // is no text, and the pool's free count stays as it was.
    EXPECT_EQ(c, buffer.data());
    EXPECT_EQ(secondary_pool_free, 101);
}

TEST_F(LevelArrays, PrototypeArraysNeverGoToTheSecondaryPool) {
    // Larger than all the arrays together, so lack of room cannot be what keeps an array out of
    // the pool.
    std::vector<uint8_t> pool(8000000);
    std::vector<uint8_t> buffer(kDefaultMemoryPoolSize);
    secondary_pool_next = pool.data();
    secondary_pool_free = static_cast<int32_t>(pool.size());
    ASSERT_EQ(lay_out_level_arrays(memory_arena_table, buffer.data(),
                                   static_cast<uint32_t>(buffer.size()), 0),
              1);
    for (int i = 0; i < LEVEL_ARRAY_COUNT; ++i) {
        const uint8_t* p = memory_arena_table[i].placed;
        bool in_main = p >= buffer.data() && p < buffer.data() + buffer.size();
        // Entries 18 to 23, prim4_textures to prim_objects, must be in the main buffer and all
        // others outside it.
        EXPECT_EQ(in_main, i >= 18 && i <= 23) << i;
    }
}

TEST_F(LevelArrays, PlacedEntriesAreLeftAlone) {
    uint8_t* a = nullptr;
    uint8_t* b = nullptr;
    uint8_t elsewhere[8];
    LevelArray table[] = {
        {"a", &a, 4, 1, elsewhere}, {"b", &b, 4, 1, nullptr}, {nullptr, nullptr, 0, 0, nullptr}};
    std::vector<uint8_t> buffer(64);
    ASSERT_EQ(lay_out_level_arrays(table, buffer.data(), 64, 0), 1);
    EXPECT_EQ(a, nullptr);  // its pointer variable is not written either
    EXPECT_EQ(table[0].placed, elsewhere);
    // The entry that was already placed takes no room, so b gets the first byte of the buffer.
    EXPECT_EQ(b, buffer.data());
}

}  // namespace
