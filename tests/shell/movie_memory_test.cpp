/*
 * Checks an allocator that hands out movie memory front to back from map_file_buffer, stopping
 * 64000 bytes before the end of the main buffer. Its position is the global movie_memory_used,
 * which the fixture resets for each test once the buffers are set.
 */
#include "game/movie_memory.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/level_arrays.h"
#include "shell/missions.h"

namespace {

class MovieMemoryTest : public ::testing::Test {
  protected:
    static constexpr int32_t kBufferBytes = 200000;
    static constexpr int32_t kMapAreaOffset = 100000;

    void SetUp() override {
        buffer_.assign(kBufferBytes, 0);
        main_buffer = buffer_.data();
        memory_pool_size = kBufferBytes;
        map_file_buffer = main_buffer + kMapAreaOffset;
        reset_movie_memory();
    }
    void TearDown() override { reset_memory_arena_table(); }

    std::vector<uint8_t> buffer_;
};

TEST_F(MovieMemoryTest, AllocationsFollowOneAnotherUntilTheyAreAllGivenBack) {
    EXPECT_EQ(allocate_movie_memory(100), map_file_buffer);
    EXPECT_EQ(allocate_movie_memory(200), map_file_buffer + 100);
    EXPECT_EQ(movie_memory_used, 300);
    // Giving back one block leaves the count at 300; only the reset makes the space usable again.
    free_movie_memory(map_file_buffer);
    EXPECT_EQ(movie_memory_used, 300);
    reset_movie_memory();
    EXPECT_EQ(allocate_movie_memory(50), map_file_buffer);
}

// Sizes round up to multiples of 4: 1 takes 4 bytes and 6 takes 8, so the third block starts at
// 12.
TEST_F(MovieMemoryTest, SizesAreTakenUpToWholeWords) {
    EXPECT_EQ(allocate_movie_memory(1), map_file_buffer);
    EXPECT_EQ(allocate_movie_memory(6), map_file_buffer + 4);
    EXPECT_EQ(allocate_movie_memory(4), map_file_buffer + 12);
}

TEST_F(MovieMemoryTest, TheBriefingTextsAtTheEndOfTheMainBufferAreNeverReached) {
    // Between the map area and the briefing texts lie 200000 - 100000 - 64000 bytes.
    const uint32_t room = kBufferBytes - kMapAreaOffset - 64000;
    // Leaves 8 of the 36000 bytes. The request for 12 fails without using any, so 8 still fit
    // exactly.
    EXPECT_EQ(allocate_movie_memory(room - 8), map_file_buffer);
    EXPECT_EQ(allocate_movie_memory(12), nullptr);
    EXPECT_EQ(movie_memory_used, static_cast<int32_t>(room - 8));
    EXPECT_EQ(allocate_movie_memory(8), map_file_buffer + room - 8);
    EXPECT_EQ(allocate_movie_memory(1), nullptr);
    // Rounding this size up in 32 bits would wrap to 0, which must not pass as fitting.
    EXPECT_EQ(allocate_movie_memory(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(movie_memory_used, static_cast<int32_t>(room));
}

TEST_F(MovieMemoryTest, NothingIsHandedOutBeforeTheArraysAreLaidOut) {
    map_file_buffer = nullptr;
    EXPECT_EQ(allocate_movie_memory(4), nullptr);
    EXPECT_EQ(movie_memory_used, 0);
}

}  // namespace
