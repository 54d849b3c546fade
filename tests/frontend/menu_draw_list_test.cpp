/*
 * Queues menu entries through the add_menu_draw functions, runs them with replay(), then reads
 * back pixels, the hotspot table or the saved background. Queuing reads draw_flags and the windows
 * as they stand at that moment, so the tests set those first and may change them before the
 * replay. The navigation tests skip the list: they write the hotspot table and the controller
 * state directly and watch where navigate_to_hotspot leaves the pointer.
 */
#include "frontend/menu_draw_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "frontend/front_end_shapes.h"
#include "gfx/draw_window.h"
#include "tests/frontend/front_end_fixture.h"
#include "view/raster_target.h"

namespace {

using DrawListTest = FrontEndTest;

TEST_F(DrawListTest, EntriesAreDrawnInTheOrderQueuedAndTheListEmpties) {
    // The boxes overlap at (20, 20), where 31 shows that the later entry lies on top.
    add_menu_draw_box(10, 10, 20, 20, 30);
    add_menu_draw_box(15, 15, 20, 20, 31);
    add_menu_draw_line(0, 40, 50, 40, 32);
    replay();
    EXPECT_EQ(pixel(12, 12), 30);
    EXPECT_EQ(pixel(20, 20), 31);
    EXPECT_EQ(pixel(25, 40), 32);
    EXPECT_EQ(menu_draw_count, 0);
    // With the buffer wiped, a second replay can only leave colour there if entries outlived the
    // first.
    fill_buffer(kBackground);
    replay();
    EXPECT_EQ(pixel(20, 20), kBackground);
}

TEST_F(DrawListTest, PointsAreTakenRelativeToTheDrawWindow) {
    set_draw_window(10, 20, 100, 100);
    add_menu_draw_box(1, 2, 3, 4, 5);
    // The window is set back before the entry is read, so 10 + 1 = 11 and 20 + 2 = 22 must have
    // been worked out at queuing.
    set_draw_window(0, 0, 640, 480);
    EXPECT_EQ(menu_draw_entries[0].x1, 11);
    EXPECT_EQ(menu_draw_entries[0].y1, 22);
}

TEST_F(DrawListTest, SelectableEntriesGiveHotspotsAtTheirCentres) {
    draw_flags = kDrawHotspot;
    add_menu_draw_box(100, 100, 40, 20, 30);
    draw_flags = kDrawHotspot | DRAW_OUTLINE;
    add_menu_draw_box(200, 100, 10, 10, 30);
    // Without kDrawHotspot this box gives no hotspot, while the explicit one below gives its own
    // even with flags of 0: three from four entries.
    draw_flags = 0;
    add_menu_draw_box(300, 300, 10, 10, 30);
    add_menu_draw_hotspot(5, 6);
    replay();
    ASSERT_EQ(menu_hotspot_count, 3);
    EXPECT_EQ(menu_hotspots[0].x, 120);
    EXPECT_EQ(menu_hotspots[0].y, 110);
    EXPECT_EQ(menu_hotspots[1].x, 205);
    EXPECT_EQ(menu_hotspots[2].x, 5);
    EXPECT_EQ(menu_hotspots[2].y, 6);
}

TEST_F(DrawListTest, ATextsHotspotIsOnItsTextUnlessItIsCentred) {
    set_menu_text_window(100, 50, 200, 40);
    draw_flags = kDrawHotspot;
    add_menu_draw_text(10, 5, "ABCD", 0);
    draw_flags = kDrawHotspot | DRAW_TEXT_CENTRE;
    add_menu_draw_text(10, 5, "AB", 0);
    draw_flags = 0;
    replay();
    ASSERT_EQ(menu_hotspot_count, 2);
    EXPECT_EQ(menu_hotspots[0].x, 100 + 10 + 4 * kGlyphWidth / 2);
    EXPECT_EQ(menu_hotspots[0].y, 50 + 5 + kGlyphRows / 2);
    // A centred text ignores its x of 10: its hotspot is the middle of the text window, 100 + 100
    // = 200.
    EXPECT_EQ(menu_hotspots[1].x, 100 + 200 / 2);
}

TEST_F(DrawListTest, AFullListDropsWhatComes) {
    // The remainder keeps x below 600. The last ten calls find the list full and are only counted.
    for (int i = 0; i < kMenuDrawEntries + 10; ++i) add_menu_draw_hotspot(i % 600, 1);
    EXPECT_EQ(menu_draw_count, kMenuDrawEntries);
    EXPECT_EQ(menu_draw_dropped, 10u);
    replay();
    // The hotspot table has its own limit, which the replay of a full list must respect.
    EXPECT_EQ(menu_hotspot_count, kMenuHotspots);
    menu_draw_dropped = 0;
}

TEST_F(DrawListTest, TrianglesAreDrawnWhicheverWayTheirCornersTurn) {
    add_menu_draw_shape(100, 100, 140, 100, 100, 140, 30);
    // These corners turn the opposite way to the first triangle's; each probe lies 10 in from the
    // right angle.
    add_menu_draw_shape(200, 100, 200, 140, 240, 100, 31);
    replay();
    EXPECT_EQ(pixel(110, 110), 30);
    EXPECT_EQ(pixel(210, 110), 31);
}

TEST_F(DrawListTest, BeamsAreDrawnWhicheverWayTheyPoint) {
    std::vector<uint8_t> tables(64 * 256 + 256 * 256);
    // Each of the 64 rows maps a colour to itself, so shading changes nothing; the blend table
    // follows at 64 * 256.
    for (int s = 0; s < 64; ++s)
        for (int c = 0; c < 256; ++c) tables[s * 256 + c] = static_cast<uint8_t>(c);
    std::copy(blend_table_.begin(), blend_table_.end(), tables.begin() + 64 * 256);
    set_poly_target(back_buffer, nullptr, 640, 640, 480);
    set_poly_colour_tables(tables.data());
    // One horizontal and one vertical edge, 15 long, each with its ends in both orders.
    const int32_t beams[][4] = {
        {400, 100, 385, 100}, {385, 100, 400, 100}, {100, 400, 100, 385}, {100, 385, 100, 400}};
    for (const auto& b : beams) {
        SCOPED_TRACE(b[0] * 1000 + b[1]);
        fill_buffer(kBackground);
        add_menu_draw_triangle(b[0], b[1], b[2], b[3]);
        replay();
        // Halfway from the first corner to the focal point, a 20 x 20 square must be partly
        // covered: 400 background pixels mean no beam, 0 a flooded square.
        const int32_t mx = (b[0] + kFocalX) / 2, my = (b[1] + kFocalY) / 2;
        EXPECT_GT(count_colour(kBackground, mx - 10, my - 10, 20, 20), 0);
        EXPECT_LT(count_colour(kBackground, mx - 10, my - 10, 20, 20), 400);
    }
    // The tables are a local vector, so the pointer is withdrawn before they go.
    set_poly_colour_tables(nullptr);
}

TEST_F(DrawListTest, ASaveCopiesTheFrameIntoTheBackgroundClippedToTheScreen) {
    add_menu_draw_box(600, 460, 40, 20, 33);
    // The saved area would reach 690 x 550, past the 640 x 480 screen.
    add_menu_draw_save(590, 450, 100, 100);
    replay();
    EXPECT_EQ(front_end_background[470 * 640 + 620], 33);
    fill_buffer(kBackground);
    restore_background();
    EXPECT_EQ(pixel(620, 470), 33);
    expect_guards_intact();
}

TEST_F(DrawListTest, ANoiseBoxAsWideAsTheScreenStaysInsideIt) {
    draw_noise_box(0, 470, 640, 20);
    draw_noise_box(-5, -5, 20, 20);
    expect_guards_intact();
}

// The pointer moves to the nearest hotspot in the direction held, once per push.
struct NavigationCase {
    // Becomes part of the test's name, so it must be unique and hold no spaces.
    const char* name;
    std::vector<MenuHotspot> hotspots;
    int32_t x_direction, y_direction;
    MenuHotspot expected;
};

class NavigationTest : public FrontEndTest, public ::testing::WithParamInterface<NavigationCase> {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        pointer_ready = 1;
        pointer_draw_held = 1;
        pointer_window = {0, 0, 640, 480};
    }
    void TearDown() override {
        pointer_ready = 0;
        pointer_draw_held = 0;
        FrontEndTest::TearDown();
    }
    static void hold(int32_t x, int32_t y) {
        controller_state.axis_direction[AXIS_X][0] = x;
        controller_state.axis_direction[AXIS_Y][0] = y;
    }
    // Keeps the order given, on which the case of equal scores depends.
    static void set_hotspots(const std::vector<MenuHotspot>& hotspots) {
        menu_hotspot_count = 0;
        for (const MenuHotspot& h : hotspots) menu_hotspots[menu_hotspot_count++] = h;
    }
};

TEST_P(NavigationTest, MovesThePointer) {
    const NavigationCase& c = GetParam();
    point_at(100, 100);
    set_hotspots(c.hotspots);
    hold(c.x_direction, c.y_direction);
    navigate_to_hotspot();
    EXPECT_EQ(pointer_x, c.expected.x);
    EXPECT_EQ(pointer_y, c.expected.y);
}

// The pointer starts at (100, 100), and a case expecting that point means no move. (110, 110) is
// exactly as far aside as below and is refused; (104, 80) and (96, 80) are both 4 aside and 20 up,
// so table order decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationTest,
    ::testing::Values(
        NavigationCase{
            "StraightBelowBeatsFartherAside", {{108, 112}, {100, 110}}, 0, 1, {100, 110}},
        NavigationCase{"FortyFiveDegreesIsNoCandidate", {{110, 110}}, 0, 1, {100, 100}},
        NavigationCase{"OnTheHotspotItselfNothingMoves", {{100, 100}}, 0, 1, {100, 100}},
        NavigationCase{"DownWinsOverRight", {{130, 100}, {100, 130}}, 1, 1, {100, 130}},
        NavigationCase{"EqualScoresTakeTheFirst", {{104, 80}, {96, 80}}, 0, -1, {104, 80}},
        NavigationCase{"Left", {{60, 101}, {140, 100}}, -1, 0, {60, 101}},
        NavigationCase{"NothingHeld", {{100, 130}}, 0, 0, {100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, AHeldDirectionMovesOnceUntilReleased) {
    point_at(100, 100);
    set_hotspots({{100, 120}, {100, 140}});
    hold(0, 1);
    navigate_to_hotspot();
    EXPECT_EQ(pointer_y, 120);
    navigate_to_hotspot();
    EXPECT_EQ(pointer_y, 120);
    // The release must be seen by a call of its own before the next push counts.
    hold(0, 0);
    navigate_to_hotspot();
    hold(0, 1);
    navigate_to_hotspot();
    EXPECT_EQ(pointer_y, 140);
}

}  // namespace
