// Rain and snow: how far into the scene they fall, how long a drop's streak is, and that a
// drop never lands outside the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/screen_state.h"
#include "shell/colour_tables.h"
#include "shell/random.h"
#include "tests/view/city_view_fixture.h"
#include "view/debris_drawing.h"

namespace {

// Draws drops onto a zeroed back buffer and reads back which pixels stopped being 0. The fixture
// replaces the global translucency table for the length of a test, so a see-through write shows up
// whatever colour the drop has. Each case picks a screen mode before clearing, because the clear
// and the scan both take their size from the current screen.
class WeatherTest : public CityViewTest {
  protected:
    void SetUp() override {
        CityViewTest::SetUp();
        // Every see-through write turns a pixel to its complement, whatever the colour.
        saved_.assign(translucency_table, translucency_table + kTranslucencyBytes);
        // A pixel at 0 becomes 255, but a second write turns it back to 0, so drops that overlap
        // can cancel out.
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b) translucency_table[a * 256 + b] = uint8_t(~b);
        local_random_seed = 12345;
        game_turn = 40;
    }
    void TearDown() override {
        // The table is global, so later tests would see the complement values if it were not put
        // back.
        std::copy(saved_.begin(), saved_.end(), translucency_table);
        CityViewTest::TearDown();
    }
    static void clear_screen() {
        std::memset(back_buffer, 0, static_cast<size_t>(screen_width) * screen_height);
    }
    // The pixels a call changed, as (x, y), row by row.
    static std::vector<std::pair<int32_t, int32_t>> changed() {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int32_t y = 0; y < screen_height; ++y)
            for (int32_t x = 0; x < screen_width; ++x)
                if (back_buffer[y * screen_width + x] != 0) out.emplace_back(x, y);
        return out;
    }
    static constexpr size_t kTranslucencyBytes = 256 * 256;

  private:
    std::vector<uint8_t> saved_;
};

TEST_F(WeatherTest, RainFallsAsFarAsTheScreenAllows) {
    struct Case {
        uint16_t mode;
        int32_t bucket;
        bool falls;
    };
    // The rows straddle each mode's limit by one step of 8: 5656 still rains at 320x200 and 5664
    // does not.
    const Case cases[] = {
        {MODE_320_200_8, 5656, true},  {MODE_320_200_8, 5664, false}, {MODE_640_480_8, 6936, true},
        {MODE_640_480_8, 6944, false}, {MODE_640_480_8, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " bucket " << c.bucket);
        use_screen(c.mode);
        clear_screen();
        for (int k = 0; k < 20; ++k) draw_rain(c.bucket);
        EXPECT_EQ(changed().empty(), !c.falls);
        EXPECT_EQ(draw_flags, 0);
    }
}

TEST_F(WeatherTest, NearerDropsDrawLongerStreaks) {
    struct Case {
        uint16_t mode;
        int32_t bucket;
        int32_t width, rows;
    };
    const Case cases[] = {
        {MODE_320_200_8, 4000, 1, 1}, {MODE_320_200_8, 3992, 1, 2}, {MODE_320_200_8, 2000, 1, 3},
        {MODE_320_200_8, 992, 1, 4},  {MODE_640_480_8, 4000, 2, 2}, {MODE_640_480_8, 992, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " bucket " << c.bucket);
        use_screen(c.mode);
        clear_screen();
        // One drop only: a second would add its own pixels to the count or cancel some of the
        // first.
        draw_rain(c.bucket);
        const auto pixels = changed();
        // This has to stop the test on a mismatch, since front() and back() below are undefined on
        // an empty list.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(c.width * c.rows));
        // One block of columns and consecutive rows.
        EXPECT_EQ(pixels.back().first - pixels.front().first, c.width - 1);
        EXPECT_EQ(pixels.back().second - pixels.front().second, c.rows - 1);
    }
}

TEST_F(WeatherTest, SnowFallsUpToBucket7064) {
    for (int32_t bucket : {7064, 7072}) {
        use_screen(MODE_640_480_8);
        clear_screen();
        for (int k = 0; k < 20; ++k) draw_snow(bucket);
        EXPECT_EQ(changed().empty(), bucket == 7072) << bucket;
    }
}

TEST_F(WeatherTest, RainOnAScreenSmallerThanItsGridStaysInsideIt) {
    use_screen(MODE_640_480_8);
    uint8_t* const saved_buffer = back_buffer;
    const int32_t saved_width = screen_width, saved_height = screen_height;
    // The first 512 * 384 = 196608 bytes are the screen; the 307200 after them catch writes past
    // its end.
    std::vector<uint8_t> small(512 * 384 + 640 * 480, 0);
    back_buffer = small.data();
    screen_width = 512;
    screen_height = 384;
    // Buckets 0 to 56 in steps of 8, 500 drops each: the near end, where streaks are long.
    for (int k = 0; k < 4000; ++k) draw_rain(8 * (k % 8));
    // The globals go back before the checks, so none is left pointing into the local vector.
    back_buffer = saved_buffer;
    screen_width = saved_width;
    screen_height = saved_height;
    // Shows that rain was drawn at all, without which the next check would pass trivially.
    EXPECT_TRUE(std::any_of(small.begin(), small.begin() + 512 * 384, [](uint8_t p) { return p; }));
    EXPECT_TRUE(std::all_of(small.begin() + 512 * 384, small.end(), [](uint8_t p) { return !p; }));
}

}  // namespace
