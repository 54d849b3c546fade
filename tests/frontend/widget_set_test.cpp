/*
 * Checks the front end's one global set of widgets after create_front_end_widgets has built it:
 * widths that follow the language's texts, places worked out from those widths, start states,
 * option labels and pod outlines. Known texts go into language_strings before creation, because
 * the widths are taken from them then. A test that changes a text or an option afterwards has to
 * create the widgets again, or refresh the labels, before it looks at them.
 */
#include "frontend/widget_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/front_end.h"
#include "shell/configuration.h"
#include "shell/player_settings.h"
#include "shell/start_up_settings.h"
#include "tests/frontend/front_end_fixture.h"

namespace {

// Puts known texts in place of some language strings. The table holds bare pointers into texts_,
// so TearDown must put the old pointers back while texts_ is still alive.
class WidgetSetTest : public FrontEndTest {
  protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        saved_.assign(language_strings, language_strings + kLanguageStringCount);
        // A short string may keep its letters inside the object, so a vector that grew would move
        // them and leave language_strings pointing at freed memory. The most a test adds is 12,
        // six here and six in the link buttons' three cases, so 16 places are enough.
        texts_.reserve(16);
        set_text(441, "PURCHASE");
        set_text(444, "NEW GAME");
        set_text(445, "QUIT");
        set_text(455, "BEGIN THE CAMPAIGN");
        set_text(436, "BUY");
        set_text(407, "SELL ITEM");
        // Set before creation, so that a test can see creation clear it.
        game_flags = GAME_FLAG_SEE_THROUGH;
        create_front_end_widgets();
    }
    void TearDown() override {
        std::copy(saved_.begin(), saved_.end(), language_strings);
        game_flags = 0;
        FrontEndTest::TearDown();
    }
    void set_text(int n, const char* text) {
        texts_.push_back(text);
        language_strings[n] = texts_.back().c_str();
    }
    std::vector<const char*> saved_;
    std::vector<std::string> texts_;
};

// Half the width is rounded down before it is taken from 319: a button 85 wide would stand at 319
// - 42 = 277.
TEST_F(WidgetSetTest, TheStartButtonsAreCentredWhateverTheirWidth) {
    const FrontEndWidgets& w = widgets;
    for (const MenuButton* b : {&w.quit_button, &w.new_game_button, &w.leave_button,
                                &w.spare_button, &w.start_button, &w.setup_back_button}) {
        EXPECT_EQ(b->x, 319 - b->w / 2);
        EXPECT_EQ(b->inset, 3);
    }
    // Two different widths show that x follows the width and is not one fixed number.
    EXPECT_NE(w.start_button.w, w.quit_button.w);
    EXPECT_EQ(w.quit_button.hot_key, 1);
    EXPECT_EQ(w.new_game_button.hot_key, 28);
}

TEST_F(WidgetSetTest, TheBriefingPriceBoxEndsFivePixelsLeftOfTheBuyButton) {
    const FrontEndWidgets& w = widgets;
    EXPECT_EQ(w.briefing_buy_button.x + w.briefing_buy_button.w, 312);
    EXPECT_EQ(w.briefing_price_box.x + w.briefing_price_box.w, w.briefing_buy_button.x - 5);
}

// The longer text sets the width. The price box takes what the button leaves: its right edge is
// the button's x + w + 4 + (194 - w), which is x + 198 for every width.
TEST_F(WidgetSetTest, TheEquipmentBuyButtonFitsBothItsTexts) {
    const FrontEndWidgets& w = widgets;
    EXPECT_EQ(w.buy_button.w, measure_text_width("SELL ITEM") + 4);
    EXPECT_EQ(w.price_box.x, w.buy_button.x + w.buy_button.w + 4);
    EXPECT_EQ(w.price_box.w, 194 - w.buy_button.w);
}

// The link set-up's two buttons are as wide as each other: 85 pixels, or wider where a
// language's word for host or join needs it, still inside their box.
TEST_F(WidgetSetTest, TheLinkButtonsFitTheLongerOfTheirTexts) {
    struct Case {
        const char* host;
        const char* join;
        const char* widest;  // nullptr: the two keep 85 pixels
    };
    const Case cases[] = {{"HOST", "JOIN", nullptr},
                          {"HOST", "JOIN A GAME ON THE NETWORK", "JOIN A GAME ON THE NETWORK"},
                          {"HOST A GAME ON THE NETWORK", "JOIN", "HOST A GAME ON THE NETWORK"}};
    for (const Case& c : cases) {
        set_text(385, c.host);
        set_text(386, c.join);
        create_front_end_widgets();
        const FrontEndWidgets& w = widgets;
        // Texts are measured in the font in use, so it is chosen here, after creation, which may
        // have left another.
        use_font(FONT_4);
        const int32_t wanted = c.widest ? measure_text_width(c.widest) + 4 : 85;
        // A long text must come out wider than 85, or a button that stayed at its least width
        // would pass as one that grew.
        ASSERT_GT(wanted, c.widest ? 85 : 0) << "the long text is too short to tell";
        for (const MenuButton& b : w.link_buttons) {
            EXPECT_EQ(b.w, wanted) << c.host << " " << c.join;
            EXPECT_EQ(b.x, 218);
            EXPECT_LE(b.x + b.w, w.link_boxes[0].x + w.link_boxes[0].w);
        }
    }
}

TEST_F(WidgetSetTest, CreationSetsTheFilmAndLightFlagsAndClearsSeeThrough) {
    EXPECT_EQ(game_flags, GAME_FLAG_FILM_FRAMES | GAME_FLAG_DYNAMIC_LIGHTS);
}

// Each state set beforehand differs from the one expected, or must survive as it is, so a widget
// wrongly skipped or wrongly reset shows up. The quit button keeps its hovered bit and only gains
// the restart bit.
TEST_F(WidgetSetTest, AScreenChangeGivesEveryWidgetItsStartState) {
    FrontEndWidgets& w = widgets;
    w.message_box.state = kWidgetFrameSaved;
    w.city_info_box.state = 0;
    w.tabs[2].state = kButtonHovered;
    w.option_buttons[3].state = 0;
    w.mail_back_button.state = 0;
    w.popup_button.state = 0;
    w.launch_box.state = kTextBoxTextFrozen;
    w.quit_button.state = kButtonHovered;
    w.agent_pods[1].state = 0;
    reset_widget_start_states();
    EXPECT_EQ(w.message_box.state, 0x301);
    EXPECT_EQ(w.city_info_box.state, 0x4001);
    EXPECT_EQ(w.tabs[2].state, 0x11);
    EXPECT_EQ(w.option_buttons[3].state, 0x101);
    EXPECT_EQ(w.quit_button.state, kButtonHovered | kWidgetRestart);
    EXPECT_EQ(w.agent_pods[1].state, kWidgetRestart);
    // The message box restarts its own buttons; the pop-up and the launch box set theirs.
    EXPECT_EQ(w.mail_back_button.state, 0);
    EXPECT_EQ(w.popup_button.state, 0);
    EXPECT_EQ(w.launch_box.state, kTextBoxTextFrozen);
}

// These texts go in after the widgets were created, so the labels can only come from the refresh.
// 2 and -2 pick different strings: the sign of the panel style counts.
TEST_F(WidgetSetTest, TheCyclingButtonsAreLabelledByTheOptions) {
    set_text(582, "PANEL TWO");
    set_text(581, "PANEL MINUS TWO");
    set_text(585, "POINTER TWO");
    panel_style = 2;
    anim_sprite_bank = 2;
    refresh_option_button_labels();
    EXPECT_STREQ(widgets.panel_style_button.text, "PANEL TWO");
    EXPECT_STREQ(widgets.pointer_set_button.text, "POINTER TWO");
    panel_style = -2;
    refresh_option_button_labels();
    EXPECT_STREQ(widgets.panel_style_button.text, "PANEL MINUS TWO");
    anim_sprite_bank = 0;
}

TEST_F(WidgetSetTest, ThePodsAreLaidOutSideBySide) {
    layout_agent_pods();
    EXPECT_EQ(widgets.agent_pods[0].x[0], 178);
    EXPECT_EQ(widgets.agent_pods[3].x[2], 298 + 330);
    EXPECT_EQ(widgets.agent_pods[2].edge_count, 8);
    EXPECT_EQ(widgets.squad_frame.edge_count, 4);
    EXPECT_EQ(widgets.squad_frame.colour, kFrameColour);
}

}  // namespace
