/*
 * Checks how texture pages and the walk surface table get from data files into memory. The tests
 * write files through the fixture's directory, call a loader and compare the globals it leaves
 * behind: the block, the page pointers, the highest page number and the secondary pool carved from
 * the block's slack. The first load allocates and aligns the pages, while a load with the block
 * still held refills pages in place, so free_texture_pages must come between two loads that are
 * each meant to allocate.
 */
#include "shell/texture_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/address_space.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/memory_manager.h"
#include "tests/fixtures/rnc_packer.h"
#include "tests/fixtures/texture_page_files.h"
#include "tests/shell/data_files_fixture.h"

namespace {

using fixtures::Bytes;

constexpr uint32_t k64K = 65536;

class TexturePages : public DataFilesTest {
  protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        // NoPagesNoBlock expects these values to be still null and 0 after a load, so what an
        // earlier test left must go first.
        secondary_pool_next = nullptr;
        secondary_pool_free = 0;
        quit_game = 0;
    }
    void TearDown() override {
        DataFilesTest::TearDown();
        quit_game = 0;
        // The table is a global that keeps its last good contents, so it would otherwise reach the
        // next test.
        std::memset(walk_surface_kinds, 0, sizeof walk_surface_kinds);
    }
    void write_page(int page, const Bytes& bytes) {
        char name[32];
        std::snprintf(name, sizeof name, "data/tex%02d.dat", page);
        dir.write(name, bytes);
    }
    // Compares bytes.size() bytes, so a short expectation checks just the start of a page. A null
    // page counts as a mismatch and is not read.
    static bool page_holds(int page, const Bytes& bytes) {
        return texture_pages[page] &&
               std::memcmp(texture_pages[page], bytes.data(), bytes.size()) == 0;
    }
    // Alignment is a property of the linear address; the host pointer need not share it.
    static uint32_t linear(const void* p) { return ptr_to_linear(p); }
};

TEST_F(TexturePages, ThreePagesLieOnConsecutiveBoundaries) {
    ASSERT_TRUE(fixtures::write_texture_pages(dir.path(), 3));
    load_texture_pages();
    ASSERT_NE(texture_block, nullptr);
    // This is the number of the last page, not a count: three files give 2.
    EXPECT_EQ(texture_page_max, 2);
    EXPECT_EQ(texture_pages[3], nullptr);
    uint32_t block = linear(texture_block);
    uint32_t first = linear(texture_pages[0]);
    EXPECT_EQ(first % k64K, 0u);
    // The first page starts strictly after the block, even when the block is itself aligned, so
    // the gap runs from 1 to 65536 bytes.
    EXPECT_GT(first, block);
    EXPECT_LE(first, block + k64K);
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(linear(texture_pages[page]), first + page * k64K) << page;
        EXPECT_TRUE(page_holds(page, fixtures::numbered_texture_page(page))) << page;
    }
    // The block is four pages long: the last page ends inside it.
    bool found = false;
    for (const MemoryBlock& b : memory_blocks) {
        if (b.size && b.in_use && b.address == block) {
            // Three pages plus one page of slack, enough for the largest possible gap.
            EXPECT_EQ(b.size, 4 * k64K);
            found = true;
        }
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(secondary_pool_next, texture_block);
    EXPECT_EQ(secondary_pool_free, static_cast<int32_t>(first - block));
}

TEST_F(TexturePages, SlackBeforeTheFirstPageIsTheSecondaryPool) {
    // The first block of a fresh machine starts on a boundary: a whole page of slack.
    ASSERT_TRUE(fixtures::write_texture_pages(dir.path(), 1));
    load_texture_pages();
    ASSERT_EQ(linear(texture_block) % k64K, 0u);
    EXPECT_EQ(secondary_pool_free, static_cast<int32_t>(k64K));
    EXPECT_EQ(texture_pages[0], texture_block + k64K);
    free_texture_pages();
    EXPECT_EQ(texture_block, nullptr);
    EXPECT_EQ(texture_pages[0], nullptr);
    // The pool lies inside the block, so it has to vanish with it.
    EXPECT_EQ(secondary_pool_free, 0);

    // With 100 bytes taken in front of it, the slack is the rest of that 64 KB.
    void* before = allocate_memory(100);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(linear(before) % k64K, 0u);
    load_texture_pages();
    ASSERT_EQ(linear(texture_block), linear(before) + 100);
    EXPECT_EQ(secondary_pool_free, static_cast<int32_t>(k64K - 100));
    EXPECT_EQ(linear(texture_pages[0]) % k64K, 0u);
}

TEST_F(TexturePages, CountStopsAtTheFirstMissingPage) {
    // Pages 4 and 5 exist, but the gap at 3 hides them.
    for (int page : {0, 1, 2, 4, 5}) write_page(page, fixtures::numbered_texture_page(page));
    load_texture_pages();
    EXPECT_EQ(texture_page_max, 2);
    EXPECT_NE(texture_pages[2], nullptr);
    EXPECT_EQ(texture_pages[3], nullptr);
    EXPECT_EQ(texture_pages[4], nullptr);
}

TEST_F(TexturePages, NoPagesNoBlock) {
    load_texture_pages();
    EXPECT_EQ(texture_block, nullptr);
    EXPECT_EQ(texture_pages[0], nullptr);
    EXPECT_EQ(secondary_pool_next, nullptr);
    EXPECT_EQ(secondary_pool_free, 0);
    EXPECT_EQ(quit_game, 0);
}

TEST_F(TexturePages, PackedPageLoads) {
    const Bytes page = fixtures::numbered_texture_page(0);
    const Bytes packed = rnc_pack(page);
    // An empty result would write an empty file and test a different case.
    ASSERT_FALSE(packed.empty());
    write_page(0, packed);
    write_page(1, fixtures::numbered_texture_page(1));
    load_texture_pages();
    EXPECT_TRUE(page_holds(0, page));
    EXPECT_TRUE(page_holds(1, fixtures::numbered_texture_page(1)));
}

TEST_F(TexturePages, WrongSizedPageIsRefusedAndItsNeighboursKept) {
    Bytes long_page = fixtures::numbered_texture_page(1);
    // One page is a single byte too long at 65537, the other far too short at 100.
    long_page.push_back(7);
    write_page(0, fixtures::numbered_texture_page(0));
    write_page(1, long_page);
    write_page(2, Bytes(100, 9));
    write_page(3, fixtures::numbered_texture_page(3));
    testing::internal::CaptureStderr();
    load_texture_pages();
    std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("ERROR: File data/tex01.dat"), std::string::npos) << message;
    EXPECT_NE(message.find("ERROR: File data/tex02.dat"), std::string::npos) << message;
    // Refused pages still count and keep their slots, filled with zeros, so page 3 stays at its
    // own number.
    EXPECT_EQ(texture_page_max, 3);
    EXPECT_TRUE(page_holds(0, fixtures::numbered_texture_page(0)));
    EXPECT_TRUE(page_holds(1, Bytes(k64K, 0)));
    EXPECT_TRUE(page_holds(2, Bytes(k64K, 0)));
    EXPECT_TRUE(page_holds(3, fixtures::numbered_texture_page(3)));
}

TEST_F(TexturePages, LaterCallsReloadTheFirstFivePages) {
    ASSERT_TRUE(fixtures::write_texture_pages(dir.path(), 7));
    load_texture_pages();
    ASSERT_EQ(texture_page_max, 6);
    uint8_t* first = texture_pages[0];
    // The 0xAB fill tells a reloaded page from one left alone.
    for (int page = 0; page < 7; ++page) std::memset(texture_pages[page], 0xAB, k64K);
    write_page(2, Bytes(5, 1));  // damaged now: page 2 keeps what it holds
    testing::internal::CaptureStderr();
    load_texture_pages();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(texture_pages[0], first);  // no new block
    for (int page : {0, 1, 3, 4}) {
        EXPECT_TRUE(page_holds(page, fixtures::numbered_texture_page(page))) << page;
    }
    for (int page : {2, 5, 6}) EXPECT_TRUE(page_holds(page, Bytes(k64K, 0xAB))) << page;

    // With two pages, a reload stops after the second.
    free_texture_pages();
    // Files for pages 3 to 6 remain, yet the count now ends at page 1.
    std::filesystem::remove(host("data/tex02.dat"));
    load_texture_pages();
    ASSERT_EQ(texture_page_max, 1);
    std::memset(texture_pages[1], 0xAB, k64K);
    load_texture_pages();
    EXPECT_TRUE(page_holds(1, fixtures::numbered_texture_page(1)));
}

TEST_F(TexturePages, BlockThatCannotBeHadStopsTheGame) {
    release_all_memory();
    init_address_space(2u * 1024 * 1024);  // 1 MB of extended memory and some conventional
    // 24 pages and the slack need 25 * 64 KB = 1600 KB in one piece, more than the 1 MB of
    // extended memory.
    ASSERT_TRUE(fixtures::write_texture_pages(dir.path(), 24));
    load_texture_pages();
    EXPECT_EQ(quit_game, 1);
    EXPECT_EQ(texture_block, nullptr);
    EXPECT_EQ(texture_pages[0], nullptr);
}

TEST_F(TexturePages, WalkSurfaceTable) {
    std::vector<uint8_t> kinds(640);
    // Steps of 7 repeat only after 256 entries, so shifted data would show. Entry 179 holds 1253
    // mod 256 = 229.
    for (size_t i = 0; i < kinds.size(); ++i) kinds[i] = static_cast<uint8_t>(i * 7);
    EXPECT_EQ(load_walk_surface_table(), -1);
    dir.write("data/TextWalk.dat", fixtures::walk_surface_file(kinds));
    EXPECT_EQ(load_walk_surface_table(), 1);
    // Page 2, u 100, v 200: entry 2 * 64 + (200 >> 5) * 8 + (100 >> 5) = 128 + 48 + 3.
    EXPECT_EQ(walk_surface_kinds[179], static_cast<uint8_t>(179 * 7));
    EXPECT_EQ(std::vector<uint8_t>(walk_surface_kinds, walk_surface_kinds + 640), kinds);

    // One byte either side of 640. The files hold ones, so entry 179 still being 229 shows that a
    // refused file leaves the table untouched.
    for (size_t size : {size_t{639}, size_t{641}}) {
        dir.write("data/TextWalk.dat", Bytes(size, 1));
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_walk_surface_table(), -1) << size;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(walk_surface_kinds[179], static_cast<uint8_t>(179 * 7)) << size;
    }
}

}  // namespace
