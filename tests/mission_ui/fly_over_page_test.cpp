// The fly-over's picture lands in the page the city's film screens read, over the demo city,
// and leaves the front end's animation page alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mission_ui/fly_over_view.h"
#include "shell/texture_pages.h"
#include "tests/view/city_view_fixture.h"
#include "view/face_drawing.h"

namespace {

class FlyOverPageTest : public CityViewTest {
  protected:
    void SetUp() override {
        CityViewTest::SetUp();
        use_screen(MODE_640_480_8);
        ASSERT_NE(texture_pages[kFilmPage], nullptr);
        ASSERT_NE(texture_pages[kAnimationPage], nullptr);
        ASSERT_NE(kFilmPage, kAnimationPage);
    }
    // The rows of a page that the fly-over's 96 x 64 picture covers.
    static std::vector<uint8_t> picture_rows(int page) {
        std::vector<uint8_t> rows;
        for (int row = 0; row < 64; ++row) {
            const uint8_t* at = texture_pages[page] + row * 256;
            rows.insert(rows.end(), at, at + 96);
        }
        return rows;
    }
};

TEST_F(FlyOverPageTest, ThePictureIsDrawnWhereTheFilmFacesReadAndNowhereElse) {
    constexpr uint8_t kUntouched = 0xEE;
    std::memset(texture_pages[kFilmPage], kUntouched, 64 * 256);
    std::memset(texture_pages[kAnimationPage], kUntouched, kTexturePageSize);
    fly_over_camera = {0x3000, 0x3000, 300, 0, 0};
    draw_fly_over_view();
    const std::vector<uint8_t> film = picture_rows(kFilmPage);
    EXPECT_EQ(std::count(film.begin(), film.end(), kUntouched), 0)
        << "the fly-over left the film screen's page as it was";
    EXPECT_EQ(texture_page(kFilmPage), texture_pages[kFilmPage]);
    const uint8_t* animation = texture_pages[kAnimationPage];
    EXPECT_EQ(std::count(animation, animation + kTexturePageSize, kUntouched), kTexturePageSize)
        << "the fly-over drew into the front end's animation page";
}

}  // namespace
