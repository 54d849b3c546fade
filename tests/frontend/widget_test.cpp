/*
 * Drives single widgets frame by frame and checks what a draw function returns, what it keeps in
 * its widget and what it queues. A draw reads the pointer, button and key globals, moves the
 * widget's state on and adds entries to the menu draw list; replaying the list puts them in the
 * buffer, where pixels can be read. Input must be set before the frame that is to see it, and a
 * test that reads the list itself draws without replaying. The scroll bar and button fixtures
 * start with their widget already open.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend/widget_types.h"
#include "gfx/key_codes.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

class WidgetTest : public FrontEndTest {
  protected:
    // Runs one front-end frame's worth of a widget: draw, then replay.
    template <typename Widget, typename Draw>
    uint8_t frame(Widget& widget, Draw draw) {
        const uint8_t result = draw(widget);
        replay();
        return result;
    }
};

// Nine frames of opening and four of tracing come before the first open result, which is the
// fourteenth; the fifteenth shows that the box stays open.
TEST_F(WidgetTest, AWidgetOpensInFourteenFramesAtSpeedSix) {
    MenuBox box{};
    init_menu_box(box, 100, 100, 50, 40, kWidgetSpeed);
    std::vector<int> results;
    for (int i = 0; i < 15; ++i) results.push_back(frame(box, draw_menu_box));
    const std::vector<int> expected = {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 3, 3};
    EXPECT_EQ(results, expected);
    EXPECT_TRUE(box.state & kWidgetFrameSaved);
}

// Finish takes the box straight to open, with step at -1, and uses up both request bits. A restart
// asked for alone afterwards therefore opens it from step 0 again.
TEST_F(WidgetTest, FinishWinsOverRestart) {
    MenuBox box{};
    init_menu_box(box, 100, 100, 50, 40, kWidgetSpeed);
    box.state |= kWidgetFinish;
    EXPECT_EQ(frame(box, draw_menu_box), WIDGET_OPEN);
    EXPECT_EQ(box.step, -1);
    EXPECT_FALSE(box.state & (kWidgetRestart | kWidgetFinish | kWidgetJustOpened));
    box.state |= kWidgetRestart;
    EXPECT_EQ(frame(box, draw_menu_box), WIDGET_OPENING);
    EXPECT_EQ(box.step, 0);
}

// Finish skips the opening of the box but not the typing. The position starts at minus the text's
// length, -5 for HELLO, and the typing speed of 1 has brought it to -4 after this frame.
TEST_F(WidgetTest, ATextBoxGivenBothBitsOpensAtOnceAndStillTypesItsText) {
    MenuTextBox box{};
    init_menu_text_box(box, 100, 100, 200, 100, kWidgetSpeed, FONT_1, 1);
    box.text = "HELLO";
    box.state |= kWidgetFinish;
    EXPECT_EQ(frame(box, draw_menu_text_box), WIDGET_OPEN);
    EXPECT_EQ(box.typing_position, -5 + 1);
    EXPECT_FALSE(box.state & kTextBoxTextFrozen);
}

TEST_F(WidgetTest, ATypedTextIsFrozenAndNotQueuedAgain) {
    MenuTextBox box{};
    // A typing speed of 100 carries the five letters past their end at once, so two frames are
    // enough to freeze the text.
    init_menu_text_box(box, 100, 100, 200, 100, kWidgetSpeed, FONT_1, 100);
    box.text = "HELLO";
    box.state |= kWidgetFinish;
    frame(box, draw_menu_text_box);
    frame(box, draw_menu_text_box);
    EXPECT_TRUE(box.state & kTextBoxTextFrozen);
    EXPECT_GT(count_colour(kCapitalColour, 100, 100, 200, 100), 0);
    // Drawn without a replay, so that the queued entries are still there to look through; the list
    // is then emptied by hand.
    draw_menu_text_box(box);
    for (int i = 0; i < menu_draw_count; ++i) EXPECT_NE(menu_draw_entries[i].kind, MENU_DRAW_TEXT);
    clear_menu_draw_list();
}

class ScrollBarTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // Track 100 pixels; the text area is 123 high, so 10 lines of 12 show.
        init_menu_text_box(box, 100, 100, 200, 131, kWidgetSpeed, FONT_1, 1);
        box.text = "TEXT";
        box.line_count = 30;
        box.line_height = 12;
        // Replaces the whole state that the init gave. Finish opens the box in this one frame, so
        // the thumb is already measured, from the line count set by hand, when a test begins.
        box.state = kWidgetRestart | kWidgetFinish | kTextBoxScrollBar | kTextBoxKeepScrollBar;
        frame(box, draw_menu_text_box);
    }
    int32_t column() const { return box.x + box.w - 9; }
    // thumb_position counts from the top of the track; this turns it into a screen row and follows
    // the thumb as it moves.
    int32_t thumb_top() const { return box.y + 5 + box.top_offset + box.thumb_position; }
    MenuTextBox box{};
};

// Ten of 30 lines show, so the thumb is 100 * 10 / 30 = 33 of the track's 100 pixels.
TEST_F(ScrollBarTest, TheThumbShowsTheVisiblePartOfTheText) {
    EXPECT_EQ(box.thumb_length, 33);
    EXPECT_EQ(box.thumb_position, 0);
    EXPECT_TRUE(box.state & kTextBoxScrollBar);
}

// Press and release both come before the frame, and the click still counts; the bar takes it by
// clearing left_pressed. The page is 30 pixels of track, or 30 * 30 / 100 = 9 lines, one fewer
// than the ten that show. The second press is above the thumb and goes back a page.
TEST_F(ScrollBarTest, AClickBelowTheThumbMovesAPage) {
    press_at(column(), thumb_top() + box.thumb_length + 5);
    release();
    frame(box, draw_menu_text_box);
    EXPECT_EQ(box.thumb_position, 30);
    EXPECT_EQ(box.first_line, 9);
    EXPECT_EQ(left_pressed, 0);
    press_at(column(), box.y + 6);
    release();
    frame(box, draw_menu_text_box);
    EXPECT_EQ(box.thumb_position, 0);
}

TEST_F(ScrollBarTest, DraggingTheThumbStaysOnTheTrack) {
    press_at(column(), thumb_top() + 10);
    frame(box, draw_menu_text_box);
    EXPECT_TRUE(box.state & kTextBoxDragging);
    for (int32_t y : {thumb_top() + 30, 1000, -1000}) {
        point_at(column(), y);
        frame(box, draw_menu_text_box);
        EXPECT_GE(box.thumb_position, 0);
        EXPECT_LE(box.thumb_position, box.track_length - box.thumb_length);
    }
    EXPECT_EQ(box.thumb_position, 0);
    point_at(column(), 1000);
    frame(box, draw_menu_text_box);
    EXPECT_EQ(box.thumb_position, 67);
    EXPECT_EQ(box.first_line, 67 * 30 / 100);
    release();
    frame(box, draw_menu_text_box);
    EXPECT_FALSE(box.state & kTextBoxDragging);
}

// One line is 100 / 30 = 3 pixels of track and a page is 30, so the thumb goes to 3 and then 33.
// With the pointer outside the box it stays there.
TEST_F(ScrollBarTest, CursorKeysScrollByLinesAndPagesWhileThePointerIsInside) {
    point_at(150, 150);
    key_table[KEY_DOWN] = 1;
    frame(box, draw_menu_text_box);
    EXPECT_EQ(box.thumb_position, 3);
    key_table[KEY_DOWN] = 0;
    key_table[KEY_PAGE_DOWN] = 1;
    frame(box, draw_menu_text_box);
    EXPECT_EQ(box.thumb_position, 33);
    point_at(10, 10);
    frame(box, draw_menu_text_box);
    EXPECT_EQ(box.thumb_position, 33);
}

// When a bar is kept for a text that fits, its thumb fills the track.
TEST_F(WidgetTest, ATextThatFitsLosesItsScrollBarUnlessItIsKept) {
    for (bool keep : {false, true}) {
        MenuTextBox box{};
        init_menu_text_box(box, 100, 100, 200, 131, kWidgetSpeed, FONT_1, 1);
        box.text = "SHORT";
        box.state =
            kWidgetRestart | kWidgetFinish | kTextBoxScrollBar | (keep ? kTextBoxKeepScrollBar : 0);
        frame(box, draw_menu_text_box);
        EXPECT_EQ((box.state & kTextBoxScrollBar) != 0, keep);
        if (keep) {
            EXPECT_EQ(box.thumb_length, box.track_length);
        }
    }
}

// A button's click: a press that began on it and a release over it.
class ButtonTest : public WidgetTest {
  protected:
    // clicks is static and outlives each test, so it is emptied first. The samples are emptied
    // last, after the opening frame, so that tests hear only what their own frames play.
    void SetUp() override {
        WidgetTest::SetUp();
        clicks.clear();
        init_menu_button(button, 200, 200, "GO", kWidgetSpeed, FONT_4, 1, 0);
        button.state |= kWidgetFinish;
        // The handler captures nothing, which is why clicks is static. It notes 0 for a left click
        // and 1 for a right one.
        button.click = [](uint8_t right) -> uint8_t {
            clicks.push_back(right);
            return 1;
        };
        frame(button, draw_menu_button);
        samples.clear();
    }
    int32_t inside_x() const { return button.x + 2; }
    int32_t inside_y() const { return button.y + 2; }
    uint8_t draw() { return frame(button, draw_menu_button); }

    MenuButton button{};
    static inline std::vector<int> clicks;
};

// The click comes in the frame that sees the release, not while the button is held. Only the last
// sample is checked, since a hover sound may come before it.
TEST_F(ButtonTest, APressAndReleaseOnTheButtonClicks) {
    press_at(inside_x(), inside_y());
    EXPECT_EQ(draw(), WIDGET_LEFT_HELD);
    release();
    EXPECT_EQ(draw(), WIDGET_OPEN);
    EXPECT_EQ(clicks, std::vector<int>{0});
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.back().sample, 111);
}

// The frame drawn with the pointer away ends the hold, so the later release finds nothing to
// click.
TEST_F(ButtonTest, AReleaseElsewhereDoesNotClick) {
    press_at(inside_x(), inside_y());
    draw();
    point_at(10, 10);
    draw();
    release();
    draw();
    EXPECT_TRUE(clicks.empty());
}

// Where the press began does not matter here: left_pressed is already 0, and the button still held
// as the pointer comes over is enough for the release to click.
TEST_F(ButtonTest, APressElsewhereMovedOntoTheButtonClicks) {
    press_at(10, 10);
    left_pressed = 0;  // taken by something else
    draw();
    point_at(inside_x(), inside_y());
    draw();
    release();
    draw();
    EXPECT_EQ(clicks, std::vector<int>{0});
}

TEST_F(ButtonTest, TheRightButtonClicksWithOne) {
    point_at(inside_x(), inside_y());
    pointer_press_x = inside_x();
    pointer_press_y = inside_y();
    right_pressed = right_button = 1;
    EXPECT_EQ(draw(), WIDGET_RIGHT_HELD);
    right_button = 0;
    draw();
    EXPECT_EQ(clicks, std::vector<int>{1});
}

// Alt stands for the left button and Ctrl for the right; neither or both together do nothing. A
// key that clicks is taken, its table entry set to 0, while one that does not is left at 1 for
// others to read. Enter needs no modifier.
TEST_F(ButtonTest, HotKeysNeedAltOrCtrlUnlessTheyAreEnterOrEscape) {
    ASSERT_EQ(button.hot_key, KEY_G);
    struct Case {
        uint8_t key, modifiers;
        std::vector<int> clicks;
    };
    const Case cases[] = {{KEY_G, SHIFT_STATE_ALT, {0}},
                          {KEY_G, SHIFT_STATE_CTRL, {1}},
                          {KEY_G, 0, {}},
                          {KEY_G, SHIFT_STATE_ALT | SHIFT_STATE_CTRL, {}}};
    for (const Case& c : cases) {
        clicks.clear();
        key_table[c.key] = 1;
        shift_state = c.modifiers;
        draw();
        EXPECT_EQ(clicks, c.clicks) << int(c.modifiers);
        EXPECT_EQ(key_table[c.key], c.clicks.empty() ? 1 : 0);
        key_table[c.key] = 0;
    }
    shift_state = 0;
    clicks.clear();
    button.hot_key = KEY_ENTER;
    key_table[KEY_ENTER] = 1;
    draw();
    EXPECT_EQ(clicks, std::vector<int>{0});
}

// While popup_request is set, another button still reports that it is held, but its click is not
// run. popup_button must be cleared at the end, since it points into this fixture.
TEST_F(ButtonTest, WhileThePopUpIsAskedForOnlyItsButtonClicks) {
    popup_request = 1;
    press_at(inside_x(), inside_y());
    EXPECT_EQ(draw(), WIDGET_LEFT_HELD);
    release();
    draw();
    EXPECT_TRUE(clicks.empty());
    popup_button = &button;
    press_at(inside_x(), inside_y());
    draw();
    release();
    draw();
    EXPECT_EQ(clicks, std::vector<int>{0});
    popup_button = nullptr;
    popup_request = 0;
}

// With no click handler, the release writes the button's value through bound. The buffer is filled
// afresh before each look, and the pointer is moved off before the last, so the pixel shows the
// selected look and not a hover.
TEST_F(ButtonTest, ARadioButtonStoresItsValueAndShowsSelectedWhenItHoldsIt) {
    uint8_t bound = 0;
    button.click = nullptr;
    button.state |= kButtonRadio;
    button.bound = &bound;
    button.value = 7;
    fill_buffer(kBackground);
    draw();
    const uint8_t translucent = pixel(button.x, button.y + 8);
    press_at(inside_x(), inside_y());
    draw();
    release();
    draw();
    EXPECT_EQ(bound, 7);
    EXPECT_EQ(samples.back().sample, 111);
    point_at(10, 10);
    fill_buffer(kBackground);
    draw();
    EXPECT_NE(pixel(button.x, button.y + 8), translucent);
    EXPECT_EQ(pixel(button.x, button.y + 8), kButtonFrameColour);
}

// Three frames are hovered but only two begin a hover, so the sound plays twice.
TEST_F(ButtonTest, TheFirstHoveredFramePlaysTheHoverSoundOnce) {
    point_at(inside_x(), inside_y());
    draw();
    draw();
    point_at(10, 10);
    draw();
    point_at(inside_x(), inside_y());
    draw();
    int hovers = 0;
    for (const SampleCall& s : samples) hovers += s.sample == 123;
    EXPECT_EQ(hovers, 2);
}

// Case is ignored, and a shifted sign gives the key that carries it on a UK keyboard, such as 2
// for the double quote. An empty text, or a character with no key such as 0x7f or 0x80, gives 0.
TEST_F(WidgetTest, AHotKeyIsTheKeyOfTheFirstCharacter) {
    const std::pair<const char*, uint8_t> cases[] = {
        {"quit", KEY_Q},       {"Quit", KEY_Q}, {"1st", KEY_1},       {"\"", KEY_2},
        {"@", KEY_APOSTROPHE}, {"~", KEY_HASH}, {"|", KEY_BACKSLASH}, {"+", KEY_KEYPAD_PLUS},
        {" ", KEY_SPACE},      {"", 0},         {"\x80", 0},          {"\x7f", 0}};
    for (auto [text, key] : cases) EXPECT_EQ(hot_key_for(text), key) << text;
}

TEST_F(WidgetTest, APodOpensTwelveCounterUnitsAnEdgeFromBothHalves) {
    AgentPod pod{};
    for (int i = 0; i < kPodPoints; ++i) {
        pod.x[i] = static_cast<int16_t>(100 + 20 * i);
        pod.y[i] = static_cast<int16_t>(50 + (i % 2) * 10);
    }
    pod.speed = kWidgetSpeed;
    pod.edge_count = 8;
    pod.state = kWidgetRestart;
    // Counts the edges drawn in full: an entry must run exactly from one point to the next, so an
    // edge still growing is left out. The list is cleared each time, so that a count covers one
    // frame only.
    auto edges_drawn = [&] {
        int n = 0;
        for (int i = 0; i < menu_draw_count; ++i) {
            const MenuDrawEntry& e = menu_draw_entries[i];
            if (e.kind != MENU_DRAW_LINE && e.kind != MENU_DRAW_STRAIGHT_LINE) continue;
            for (int k = 0; k < 8; ++k)
                n += e.x1 == pod.x[k] && e.y1 == pod.y[k] && e.x2 == pod.x[k + 1] &&
                     e.y2 == pod.y[k + 1];
        }
        clear_menu_draw_list();
        reset_text_pool();
        return n;
    };
    std::vector<int> complete;
    std::vector<int> results;
    for (int i = 0; i < 14; ++i) {
        results.push_back(draw_agent_pod(pod));
        complete.push_back(edges_drawn());
    }
    // Counter 30 (frame 6) has no edge done, 36 one of each half, 72 all.
    EXPECT_EQ(complete[5], 0);
    // The counter gains 6 a frame and the edges start after 24: at 36 each half has done 12 units,
    // one edge, and at 72 it has done 48, its four edges.
    EXPECT_EQ(complete[6], 2);
    EXPECT_EQ(complete[13], 8);
    EXPECT_EQ(results[4], WIDGET_OPENING);
    EXPECT_EQ(results[11], WIDGET_TRACING);
    EXPECT_EQ(results[12], WIDGET_OPEN);
}

}  // namespace
