// Texts at 640 x 480 positions, halved on the small screen, refused outside the screen and
// never written past the back buffer; the developer watch on a quad's field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/screen_state.h"
#include "mission_ui/developer_views.h"
#include "mission_ui/screen_text.h"
#include "shell/level_arrays.h"
#include "shell/world_store_records.h"

namespace {

class ScreenTextTest : public ::testing::Test {
  protected:
    // The buffer is sized and zeroed before its address goes to back_buffer, and drawn() relies on
    // zero meaning that a pixel was not touched.
    void SetUp() override {
        saved = back_buffer;
        buffer.assign(kBackBufferBytes, 0);
        back_buffer = buffer.data();
    }
    void TearDown() override { back_buffer = saved; }
    void use(uint16_t mode, int32_t width, int32_t height) {
        screen_mode = mode;
        screen_width = width;
        screen_height = height;
    }
    bool drawn() const {
        return std::any_of(buffer.begin(), buffer.end(), [](uint8_t p) { return p != 0; });
    }
    // The first row with a pixel written.
    int32_t first_row() const {
        // Dividing by screen_width takes each row to be exactly that wide, so use() has to run
        // first; -1 means nothing was drawn.
        for (size_t i = 0; i < buffer.size(); ++i)
            if (buffer[i]) return static_cast<int32_t>(i) / screen_width;
        return -1;
    }
    std::vector<uint8_t> buffer;
    uint8_t* saved = nullptr;
};

TEST_F(ScreenTextTest, PositionsOutsideTheScreenDrawNothing) {
    use(MODE_640_480_8, 640, 480);
    struct Case {
        int32_t x, y;
    };
    // Nothing clears the buffer between cases, so a pixel left by one would fail those after it,
    // and the draw at a valid position has to come last.
    for (const Case c : {Case{640, 0}, Case{0, -1}, Case{-1, 10}, Case{10, 481}}) {
        draw_screen_text(c.x, c.y, "W", 15);
        EXPECT_FALSE(drawn()) << c.x << "," << c.y;
    }
    draw_screen_text(10, 20, "W", 15);
    EXPECT_TRUE(drawn());
}

TEST_F(ScreenTextTest, TheSmallScreenHalvesThePosition) {
    use(MODE_320_200_8, 320, 200);
    // A y of 50 becomes 50 / 2 = 25, which is where the glyph's top row must appear.
    draw_screen_text(100, 50, "W", 15);
    EXPECT_EQ(first_row(), 25);
}

TEST_F(ScreenTextTest, TextAtTheBottomNeverRunsPastTheBuffer) {
    use(MODE_640_480_8, 640, 480);
    // The font's six rows from y 480 would end below the buffer's spare row.
    draw_screen_text(639, 480, "WWWW\nWWWW", 15);
    EXPECT_FALSE(drawn());
    // Six rows from y 470 end at 475, inside the 480 of the screen.
    draw_screen_text(10, 470, "W", 15);
    EXPECT_TRUE(drawn());
}

TEST(QuadFieldWatch, ReportsAChangeOnceThenNothingUntilItChangesAgain) {
    std::vector<ObjectFace4> quads(level_array_capacity(LEVEL_ARRAY_OBJECT_FACES4) + 1);
    if (quads.size() <= 760) GTEST_SKIP() << "no room for quad 759 in this layout";
    ObjectFace4* saved = object_faces4;
    object_faces4 = quads.data();
    quads[759].points[2] = 5;
    // The call with 1 must report nothing although the field has just become 5.
    EXPECT_EQ(watch_quad_field("", 1, 0), 0);
    EXPECT_EQ(watch_quad_field("", 0, 0), 0);
    quads[759].points[2] = 6;
    // The step from 5 to 6 gives 1 once; the 0 after it shows that the comparison is now against
    // 6.
    EXPECT_EQ(watch_quad_field("", 0, 0), 1);
    EXPECT_EQ(watch_quad_field("", 0, 0), 0);
    // The pointer goes back before quads is destroyed, or it would be left dangling.
    object_faces4 = saved;
}

}  // namespace
