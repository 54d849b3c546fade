/*
 * Pins both generators to exact numbers, so that a given seed keeps producing the same sequence
 * and the same following seeds.
 */
#include "shell/random.h"

#include <gtest/gtest.h>

TEST(GameRandom, SequenceFromTheInitialSeed) {
    random_seed = kInitialRandomSeed;
    EXPECT_EQ(game_random(), 35516);
    EXPECT_EQ(random_seed, 0x0E8ABC80u);
    EXPECT_EQ(game_random(), 48883);
    EXPECT_EQ(random_seed, 0xD3BEF3DCu);
    EXPECT_EQ(game_random(), 43351);
    EXPECT_EQ(random_seed, 0x72A95708u);
}

TEST(GameRandom, SeedZeroStillMoves) {
    random_seed = 0;
    EXPECT_EQ(game_random(), 209);
    EXPECT_NE(game_random(), 209);
}

TEST(LocalRandom, SequenceFromTheInitialSeedAndStuckAtZero) {
    local_random_seed = kInitialRandomSeed;
    EXPECT_EQ(local_random(), 2539);
    EXPECT_EQ(local_random(), 173);
    EXPECT_EQ(local_random_seed, 0x8C80AD54u);
    EXPECT_EQ(local_random(), 22511);
    // Zero is a fixed point here, whereas game_random leaves it and returns 209 first.
    local_random_seed = 0;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(local_random(), 0);
}
