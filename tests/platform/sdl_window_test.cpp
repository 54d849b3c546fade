#include <gtest/gtest.h>

#include "platform/sdl_host.h"

namespace {

TEST(SdlWindowTest, ThePictureKeepsFourByThreeInAnyWindow) {
    struct Case {
        int out_w, out_h;
        PictureRect want;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},        // exactly 4:3
        {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
        {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
        {321, 200, {27, 0, 266, 200}},
    };
    for (const Case& c : cases) {
        const PictureRect r = fit_picture(c.out_w, c.out_h);
        EXPECT_EQ(r.x, c.want.x) << c.out_w << " x " << c.out_h;
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.w, c.want.w);
        EXPECT_EQ(r.h, c.want.h);
    }
}

TEST(SdlWindowTest, AHiddenOrMinimisedWindowIsNotDrawnInto) {
    // SDL's window flags: 0x4 shown, 0x8 hidden, 0x40 minimised, 0x20 resizable.
    EXPECT_TRUE(window_shows_picture(0x4 | 0x20));
    EXPECT_FALSE(window_shows_picture(0x8));
    EXPECT_FALSE(window_shows_picture(0x4 | 0x40));
}

}  // namespace
