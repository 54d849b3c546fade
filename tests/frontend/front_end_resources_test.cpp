/*
 * Runs load_front_end_resources on a folder of demo files that the fixture writes anew for each
 * test, so damage done in one test never reaches another. A whole set must return 1 and fill the
 * sprite banks, fonts and map lines. The other tests first damage a file, move a point of the
 * inner lines or shrink the stated pool, then expect -1 and look at the error text or at the state
 * left behind. The fixture's hook counts its calls in missing_reported, which shows whether a
 * failure was reported.
 */
#include "frontend/front_end_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/fixtures/data_file_bytes.h"
#include "tests/frontend/front_end_resources_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST_F(FrontEndResourcesTest, TheDemosFilesLoadIntoBanksFontsAndOutlines) {
    ASSERT_EQ(load_front_end_resources(), 1);
    EXPECT_EQ(display_state, DISPLAY_STATE_FRONT_END);
    EXPECT_NE(front_end_sprite(ICON_BANK, 168), nullptr);
    EXPECT_EQ(front_end_sprite(ICON_BANK, 168)->width, 52);
    EXPECT_NE(front_end_sprite(FRONT_POINTER_BANK, 14), nullptr);
    EXPECT_EQ(front_end_sprite(FRONT_POINTER_BANK, 400), nullptr);
    for (int font = FONT_1; font < kFrontEndFonts; ++font)
        EXPECT_NE(front_end_fonts[font].first, nullptr);
    const auto outlines = fixtures::demo_map_outlines();
    EXPECT_EQ(map_outlines[4][0], outlines[4][0].x);
    // Points are stored flat as x, y pairs, so point 162 has its x at 2 * 162 = 324 and its y at
    // 325.
    EXPECT_EQ(map_outlines[4][325], outlines[4][162].y);
    EXPECT_EQ(map_inside[1], fixtures::demo_map_inside()[0].y);
    EXPECT_EQ(missing_reported, 0);
}

// Each file the front end cannot run without, missing or damaged, is named and stops it.
struct BadResource {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Relative to the game folder, and also the text the error message must contain.
    const char* file;
    int64_t size;  // -1: removed; otherwise cut to this size
};

class BadResourceTest : public FrontEndResourcesTest,
                        public ::testing::WithParamInterface<BadResource> {};

TEST_P(BadResourceTest, IsNamedAndTheFrontEndIsNotShown) {
    const BadResource& bad = GetParam();
    // resize_file would pad a shorter file with zeros, so a case's size has to be below the demo
    // file's own for this to be a cut.
    if (bad.size < 0)
        fs::remove(file(bad.file));
    else
        fs::resize_file(file(bad.file), static_cast<uintmax_t>(bad.size));
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_front_end_resources(), -1);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(bad.file), std::string::npos) << message;
    // SetUp put the front end's state here, so the failed load itself must have changed it.
    EXPECT_EQ(display_state, DISPLAY_STATE_WORLD);
    EXPECT_EQ(missing_reported, 1);
    // Whichever file is bad, even one that is neither icons nor a font, no icon or first font may
    // stay reachable.
    EXPECT_EQ(front_end_sprite(ICON_BANK, 1), nullptr);
    EXPECT_EQ(front_end_fonts[FONT_1].first, nullptr);
}

// Table records take 6 bytes, so 13 bytes are two records and one stray byte. The short pixel
// files keep their tables whole, so the fault shows only when the two are held against each other.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadResourceTest,
    ::testing::Values(BadResource{"MissingIconTable", "data/icons0-0.tab", -1},
                      BadResource{"MissingPointerPixels", "data/mouse-0.dat", -1},
                      BadResource{"MissingFont", "data/font0-3.dat", -1},
                      BadResource{"ShortFontPixels", "data/font0-2.dat", 10},
                      BadResource{"TableNotWholeRecords", "data/w-icons.tab", 13},
                      // 32 icons, one short of the weapon numbers' 33.
                      BadResource{"TooFewWideIcons", "data/w-icons.tab", 32 * 6},
                      BadResource{"ShortWideIconPixels", "data/w-icons.dat", 100},
                      BadResource{"ShortOutline", "data/mapout03.dat", 100},
                      BadResource{"MissingInnerLines", "data/mapinsid.dat", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrontEndResourcesTest, AnOutlineLongerThanItsValuesIsRefused) {
    fixtures::Bytes bytes(521, 1);
    ASSERT_TRUE(fixtures::write_file_bytes(file("data/mapout00.dat"), bytes));
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_front_end_resources(), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("mapout00"), std::string::npos);
}

// Every point of a line lies on the world map; a break (x 0) is not drawn, whatever its y.
TEST_F(FrontEndResourcesTest, ALinePointOutsideTheWorldMapIsRefused) {
    const struct {
        size_t at;  // the point's place in the lines, from 0
        fixtures::OutlinePoint point;
        const char* said;  // empty: the lines load
    } cases[] = {
        {4, {517, 353}, ""},
        {4, {0, -300}, ""},
        {4, {-1, -1}, "point 5 lies at (-1, -1), outside the 518 x 354 world map"},
        {4, {518, 10}, "point 5 lies at (518, 10), outside the 518 x 354 world map"},
        {4, {10, 354}, "point 5 lies at (10, 354), outside the 518 x 354 world map"},
        {4, {10, -1}, "point 5 lies at (10, -1), outside the 518 x 354 world map"},
        // The first point and the last are checked as the others are.
        {0, {600, 10}, "point 1 lies at (600, 10), outside the 518 x 354 world map"},
        {SIZE_MAX, {10, 400}, "point LAST lies at (10, 400), outside the 518 x 354 world map"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        std::vector<fixtures::OutlinePoint> inside = fixtures::demo_map_inside();
        // SIZE_MAX stands for the last point, whose index depends on the demo's lines.
        const size_t at = std::min(c.at, inside.size() - 1);
        inside[at] = c.point;
        std::string said = c.said;
        // Messages count points from 1, so index 4 is "point 5" and the last point's number equals
        // the size.
        if (const size_t last = said.find("LAST"); last != std::string::npos)
            said.replace(last, 4, std::to_string(inside.size()));
        // Each case starts from a new copy of the demo's lines and overwrites the file, so only
        // its own point differs.
        ASSERT_TRUE(
            fixtures::write_file_bytes(file("data/mapinsid.dat"), fixtures::outline_file(inside)));
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_front_end_resources(), said.empty() ? 1 : -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  said.empty() ? "" : "ERROR: File data/mapinsid.dat: " + said + ".\n");
    }
}

TEST_F(FrontEndResourcesTest, FilesThatDoNotFitTheBufferAreRefused) {
    // Only the stated size shrinks, to 1000 bytes beyond the briefing text's room; the buffer
    // stays as large as SetUp made it.
    memory_pool_size = static_cast<int32_t>(kBriefingTextRoom + 1000);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_front_end_resources(), -1);
    // The text is dropped, but the capture must be ended, as googletest allows only one at a time.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing_reported, 1);
}

}  // namespace
