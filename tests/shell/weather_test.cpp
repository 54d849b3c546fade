/*
 * Runs rain and snow over a texture page of known ground and compares the page, the drop arrays
 * and the map of wet texels with values worked out beside them. A reference generator starts from
 * the game's own seed and is stepped once per flake or drop, so the expected texels hold only
 * while the weather draws in that same order. Rain needs start_rain() first, since update_rain()
 * moves the drops it placed.
 */
#include "game/weather.h"

#include <gtest/gtest.h>

#include <bit>

#include "frame_loop_fixture.h"

namespace {

using WeatherTest = FrameLoopTest;

// One bit per texel, eight texels to a byte: texel 13 is bit 5 of byte 1.
bool wet(uint16_t texel) {
    return rain_cell_map[texel >> 3] & (1u << (texel & 7));
}

int wet_texels() {
    int n = 0;
    for (uint8_t byte : rain_cell_map) n += std::popcount(byte);
    return n;
}

// The page's value before any weather, cut to a byte: texel 100 gives 700 mod 256 = 188.
uint8_t ground(uint16_t texel) {
    return static_cast<uint8_t>(texel * 7);
}

TEST_F(WeatherTest, EveryPassDrawsTheSameNumberOfRandomValues) {
    const struct {
        uint16_t weather;
        int draws;
    } cases[] = {{WEATHER_NONE, 0}, {WEATHER_RAIN, 333}, {WEATHER_SNOW, 10}};
    for (const auto& c : cases) {
        for (bool with_page : {true, false}) {
            start_afresh();
            SCOPED_TRACE(c.weather);
            // A missing page must not change the number of draws, or later users of the seed would
            // get other values.
            if (!with_page) texture_pages[0] = nullptr;
            weather = c.weather;
            const uint32_t seed = random_seed;
            run_passes(3);
            EXPECT_EQ(random_seed, seed_after(seed, 3 * c.draws));
        }
    }
}

TEST_F(WeatherTest, SnowShadesTenTexelsAfterTheTurnIsCounted) {
    weather = WEATHER_SNOW;
    game_turn = 3;  // counted to 4 before the weather: the offset adds 4 >> 2
    std::vector<uint8_t> expected = page_;
    ReferenceRandom reference{random_seed};
    for (int flake = 0; flake < 10; ++flake) {
        const uint16_t texel = static_cast<uint16_t>((reference.next() + 1) & 0xFFFF);
        // Shaded in place, so a texel hit by two flakes is darkened or lit twice, the second
        // lookup starting from the first one's result.
        expected[texel] = shades_[40 * 256 + expected[texel]];
    }
    run_game_pass();
    EXPECT_EQ(page_, expected);
}

TEST_F(WeatherTest, RainStartsWithTheFirstThirdOfTheDrops) {
    // Neither leftover may survive: drop 500 is caught by the loop over the later drops, the byte
    // by the count of wet texels.
    rain_drop_positions[500] = 1234;  // left from an earlier rain
    rain_cell_map[7] = 0xFF;
    game_turn = 8;
    ReferenceRandom reference{random_seed};
    start_rain();
    // Checked before the loop, because next() advances the reference's seed.
    EXPECT_EQ(random_seed, seed_after(reference.seed, 333));
    std::vector<bool> taken(65536);
    for (int drop = 0; drop < 333; ++drop) {
        // The offset here is 8 >> 2 = 2.
        const uint16_t texel = static_cast<uint16_t>((reference.next() + 2) & 0xFFFF);
        // A drop landing on a texel that is already wet gets position 0, which stands for no drop.
        if (taken[texel]) {
            EXPECT_EQ(rain_drop_positions[drop], 0) << drop;
            continue;
        }
        taken[texel] = true;
        EXPECT_EQ(rain_drop_positions[drop], texel) << drop;
        EXPECT_EQ(rain_drop_colours[drop], ground(texel)) << drop;
        EXPECT_EQ(page_[texel], 63) << drop;
        EXPECT_TRUE(wet(texel)) << drop;
    }
    for (int drop = 333; drop < kRainDrops; ++drop) EXPECT_EQ(rain_drop_positions[drop], 0);
    EXPECT_EQ(wet_texels(), static_cast<int>(std::count(taken.begin(), taken.end(), true)));
}

TEST_F(WeatherTest, RainMovesOneThirdAndFadesTheOthers) {
    start_rain();
    // Copied, because the update overwrites the positions.
    std::vector<uint16_t> first(rain_drop_positions, rain_drop_positions + 333);
    rain_phase = 0;

    // Drops 0 to 332 move: their old texels get the ground back, their new ones are shaded.
    const uint32_t seed = random_seed;
    update_rain();
    EXPECT_EQ(random_seed, seed_after(seed, 333));
    EXPECT_EQ(rain_phase, 1);
    int drops = 0;
    for (int drop = 0; drop < kRainDrops; ++drop) {
        const uint16_t texel = rain_drop_positions[drop];
        if (texel == 0) continue;
        ++drops;
        EXPECT_LT(drop, 333);
        EXPECT_EQ(rain_drop_colours[drop], ground(texel));
        if (texel == first[drop] && !wet(texel)) {
            // Its new texel was wet, so it stayed, its old texel given back.
            EXPECT_EQ(page_[texel], ground(texel)) << drop;
        } else {
            EXPECT_EQ(page_[texel], shades_[50 * 256 + ground(texel)]) << drop;
            EXPECT_TRUE(wet(texel)) << drop;
        }
    }
    // Leaves room for up to 32 drops lost to wet texels.
    EXPECT_GT(drops, 300);
    EXPECT_LE(wet_texels(), drops);
    for (uint16_t texel : first) {
        if (texel != 0 && !wet(texel)) {
            EXPECT_EQ(page_[texel], ground(texel)) << texel;
        }
    }

    // Then they fade (this table fades straight back to the ground) while drops 666 to 998
    // fall.
    update_rain();
    for (int drop = 0; drop < 333; ++drop) {
        const uint16_t texel = rain_drop_positions[drop];
        // A texel hit by a new drop is shaded again, so it can't be expected to show the ground.
        const bool fell_on =
            std::count(rain_drop_positions + 666, rain_drop_positions + 999, texel);
        if (texel != 0 && !fell_on) {
            EXPECT_EQ(page_[texel], ground(texel)) << drop;
        }
    }
    // The two updates moved the first and the last third, so the middle one has held no drop yet.
    for (int drop = 333; drop < 666; ++drop) EXPECT_EQ(rain_drop_positions[drop], 0);
    EXPECT_GT(std::count_if(rain_drop_positions + 666, rain_drop_positions + 999,
                            [](uint16_t texel) { return texel != 0; }),
              300);
}

}  // namespace
