/*
 * Builds the front end's boxes, buttons and pods in one global set, with their positions, texts,
 * click handlers and bound variables, and puts their states back to the start.
 * create_front_end_widgets clears the set and fills it screen by screen, measuring texts as it
 * goes, so fonts and texts must be ready before it runs. The pods and the squad frame get their
 * points separately from layout_agent_pods. reset_widget_start_states then only rewrites state
 * flags, so widgets open again without being laid out again. Radio buttons point straight at the
 * settings they change.
 */
#include "frontend/widget_set.h"

#include <algorithm>

#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/front_end.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_texts.h"
#include "gfx/key_codes.h"
#include "shell/player_settings.h"
#include "shell/start_up_settings.h"
#include "view/camera.h"

// Some widgets hold pointers to others in this object, and popup_button points into it as well, so
// it has to stay at one address. Rebuilding assigns over it in place.
FrontEndWidgets widgets;

namespace {

// These two are typing steps, passed on as the amount by which a widget's text is typed out; the
// longer texts use the fast one.
constexpr uint8_t kStep = 1;
constexpr uint8_t kFastStep = 3;
constexpr int32_t kScreenMiddle = 319;

const char* text(int32_t number) {
    return game_text(number);
}

// Leaves the given font selected, and create_shared relies on that when it asks for a glyph height
// straight afterwards.
int32_t text_width(int32_t number, FontId font) {
    use_font(font);
    return measure_text_width(text(number));
}

// Width, height and hot key all come from the text, so anything that must differ is overwritten
// after this call. The reference returned lets a caller do that in the same statement.
MenuButton& button(MenuButton& b, int32_t x, int32_t y, int32_t number, uint8_t (*click)(uint8_t),
                   uint16_t style = 0) {
    init_menu_button(b, x, y, text(number), kWidgetSpeed, FONT_4, kStep, style);
    b.click = click;
    return b;
}

// A button centred on the screen's middle whatever its text's width.
MenuButton& centred_button(MenuButton& b, int32_t y, int32_t number, uint8_t (*click)(uint8_t),
                           uint8_t hot_key) {
    // The width is known only once the text has been measured, so x is passed as 0 and set
    // afterwards: a width of 100 gives 319 - 50 = 269. The hot key taken from the text is replaced
    // as well.
    button(b, 0, y, number, click);
    b.x = static_cast<int16_t>(kScreenMiddle - b.w / 2);
    b.inset = 3;
    b.hot_key = hot_key;
    return b;
}

// Needs no click handler, since click writes value into bound by itself. Buttons given the same
// bound variable and different values form a group in which one choice replaces another.
MenuButton& radio(MenuButton& b, int32_t x, int32_t y, int32_t number, uint8_t* bound,
                  uint8_t value) {
    button(b, x, y, number, nullptr, kButtonRadio);
    b.bound = bound;
    b.value = value;
    return b;
}

MenuBox& box(MenuBox& b, int32_t x, int32_t y, int32_t w, int32_t h,
             uint8_t (*content)(MenuBox&) = nullptr) {
    init_menu_box(b, x, y, w, h, kWidgetSpeed);
    b.content = content;
    return b;
}

MenuTextBox& text_box(MenuTextBox& b, int32_t x, int32_t y, int32_t w, int32_t h, FontId font,
                      uint8_t step, uint8_t (*content)(MenuTextBox&)) {
    init_menu_text_box(b, x, y, w, h, kWidgetSpeed, font, step);
    b.content = content;
    return b;
}

void create_shared(FrontEndWidgets& w) {
    text_box(w.title_box, 7, 25, 626, 38, FONT_2, kStep, draw_caption_text);
    const int32_t launch_width = text_width(376, FONT_1) + 9;
    // Measured in FONT_1, which the text_width call above left selected.
    const int32_t launch_height = get_glyph_height('A') + 8;
    text_box(w.launch_box, kScreenMiddle - launch_width / 2, 219 - launch_height / 2, launch_width,
             launch_height, FONT_1, kStep, nullptr);
    w.launch_box.text = text(376);
    box(w.popup_box, 219, 189, 200, 100);
    button(w.popup_button, 0, 269, 458, close_message_popup);
    // Centred by hand, not with centred_button, so the popup's button keeps the default inset of
    // 1.
    w.popup_button.x = static_cast<int16_t>(kScreenMiddle - w.popup_button.w / 2);
    w.popup_button.hot_key = KEY_ENTER;
    // From here on click can tell the popup's button from the ones it has to silence.
    popup_button = &w.popup_button;
}

void create_mail_screen(FrontEndWidgets& w) {
    box(w.city_view_box, 7, 72, 322, 200, draw_briefing_city_view);
    text_box(w.entries_box, 7, 281, 322, 145, FONT_3, kFastStep, draw_briefing_entries);
    w.entries_box.short_text_area = true;
    text_box(w.message_box, 338, 72, 295, 354, FONT_GAME, kFastStep, nullptr);
    w.message_box.text = message_text;
    button(w.show_on_map_button, 343, 405, 436, show_city_on_map);
    button(w.mail_back_button, 616, 405, 437, close_mail_screen, kButtonRightEdge);
    // The box keeps pointers to its two buttons, which live in the same widget set and so last as
    // long as the box does.
    w.message_box.buttons[0] = &w.show_on_map_button;
    w.message_box.buttons[1] = &w.mail_back_button;
    button(w.briefing_buy_button, 312, 405, 441, buy_city_info, kButtonRightEdge);
    // Takes the width that the buy button leaves over. That button starts at 312 minus its width
    // and this box ends at 307 minus the same width, so the gap is 5 pixels in any language. The
    // button must be made first.
    init_menu_info_box(w.briefing_price_box, 12, 405, 295 - w.briefing_buy_button.w, text(442), "",
                       kWidgetSpeed, FONT_1, FONT_3, kStep);
}

void create_world_map_screen(FrontEndWidgets& w) {
    box(w.world_map_box, 7, 72, kWorldMapWidth, kWorldMapHeight, draw_world_map);
    text_box(w.city_info_box, 534, 72, 99, 354, FONT_3, kFastStep, draw_city_info);
    // reset_widget_start_states overwrites this box's state and has to name this flag again.
    w.city_info_box.state |= kTextBoxCentred;
    button(w.accept_button, 0, 384, 436, accept_city);
    // Centres the button in the info box's column, 99 pixels wide from x 534: a width of 49 gives
    // 534 + 25 = 559.
    w.accept_button.x = static_cast<int16_t>(534 + (99 - w.accept_button.w) / 2);
    button(w.map_back_button, 0, 405, 437, leave_world_map);
    w.map_back_button.x = static_cast<int16_t>(534 + (99 - w.map_back_button.w) / 2);
    // The two debrief boxes share the map's column: 72 + 172 ends at 244, and the second starts 9
    // pixels lower and ends at 426, level with the city info box.
    box(w.statistics_box, 7, 72, 518, 172, draw_debrief_statistics);
    box(w.people_box, 7, 253, 518, 173, draw_debrief_people);
}

void create_equipment_screens(FrontEndWidgets& w) {
    text_box(w.inventory_caption, 7, 122, 191, 22, FONT_1, kStep, draw_caption_text);
    w.inventory_caption.text = text(408);
    text_box(w.info_caption, 425, 122, 208, 22, FONT_1, kStep, draw_box_caption);
    box(w.inventory_box, 7, 153, 191, 272, draw_agent_inventory);
    text_box(w.weapon_list_box, 207, 122, 209, 303, FONT_3, kStep, draw_weapon_list);
    w.weapon_list_box.top_offset = 27;
    w.weapon_list_box.track_length = 245;
    const Sprite* row = front_end_sprite(PANEL_BANK, 15);
    // Each line is as tall as the row sprite plus 3 pixels. If the sprite cannot be had, the
    // height is 0.
    w.weapon_list_box.line_height = static_cast<uint8_t>(row ? row->height + 3 : 0);
    text_box(w.equipment_info_box, 425, 153, 208, 272, FONT_GAME, kFastStep, draw_weapon_info);
    w.equipment_info_box.track_length = 117;
    button(w.buy_button, 430, 404, 436, buy_item);
    // Wide enough for either of two texts, so the button can change its wording without changing
    // its size.
    w.buy_button.w =
        static_cast<int16_t>(std::max(text_width(436, FONT_4), text_width(407, FONT_4)) + 4);
    button(w.cybernetics_back_button, 628, 404, 437, clear_mod_selection, kButtonRightEdge);
    // The box's left edge moves right with the buy button's width and its own width shrinks by as
    // much, so it ends at 430 + 4 + 194 = 628 whatever the language. It reads the width set just
    // above, so the order matters.
    init_menu_info_box(w.price_box, w.buy_button.x + w.buy_button.w + 4, 404, 194 - w.buy_button.w,
                       text(442), price_text, kWidgetSpeed, FONT_1, FONT_3, kStep);
    // Choosing this writes 4 into selected_agent, and the button shows as selected for as long as
    // that value stays there.
    radio(w.all_agents_button, 7, 96, 534, &selected_agent, 4);
    w.all_agents_button.w = 165;
    text_box(w.roster_box, 7, 122, 196, 303, FONT_3, kStep, draw_squad_roster);
    w.roster_box.top_offset = 27;
    w.roster_box.track_length = 245;
    w.roster_box.line_height = 25;
    box(w.body_box, 212, 122, 203, 303, draw_body_mods);
    text_box(w.cybernetics_info_box, 425, 153, 208, 272, FONT_3, kStep, draw_mod_info);
    w.cybernetics_info_box.track_length = 117;
}

// Two sets of buttons share the places at y 300 and 329 and the keys Enter and Escape. A button
// takes its key out of the table when pressed, so if both sets were drawn in one frame the first
// drawn would get the key.
void create_start_screens(FrontEndWidgets& w) {
    centred_button(w.quit_button, 329, 445, quit_from_start_menu, KEY_ESC);
    centred_button(w.new_game_button, 300, 444, start_new_game_setup, KEY_ENTER);
    // centred_button replaces the hot key, so the one from the text has to be passed in again. It
    // needs Alt, unlike Enter and Escape.
    centred_button(w.leave_button, 387, 443, leave_front_end_button, hot_key_for(text(443)));
    centred_button(w.spare_button, 358, 496, do_nothing_button, hot_key_for(text(496)));
    box(w.side_box, 219, 159, 200, 100, draw_side_choice);
    // The box grows with its caption and keeps 254 pixels beyond it, then is centred by the same
    // width.
    const int32_t name_width = text_width(454, FONT_4) + 254;
    box(w.name_box, kScreenMiddle - name_width / 2, 128, name_width, 22, edit_player_name);
    centred_button(w.start_button, 300, 455, start_new_game, KEY_ENTER);
    centred_button(w.setup_back_button, 329, 388, back_to_start_menu, KEY_ESC);
}

void create_system_menu_pages(FrontEndWidgets& w) {
    text_box(w.left_title, 7, 25, 197, 38, FONT_2, kStep, draw_caption_text);
    w.left_title.text = text(366);
    text_box(w.right_title, 213, 25, 420, 38, FONT_2, kStep, draw_caption_text);
    w.right_title.text = text(377);
    box(w.page_box, 213, 72, 420, 354);
    text_box(w.page_text_box, 213, 72, 420, 354, FONT_4, kStep, empty_text_box_content);
    w.page_text_box.top_offset = 27;
    w.page_text_box.track_length = 208;
    w.page_text_box.line_height = 26;
    w.page_text_box.line_count = 99;
    // The loop counts from 1, so tab 1 is at y 72 with text 378 and tab 6 at y 222 with text 383.
    // Tabs are 30 apart and 21 high, and the inset of 3 on both sides leaves 3 pixels between the
    // fills.
    for (int n = 1; n <= 6; ++n) {
        MenuButton& tab = button(w.tabs[n - 1], 7, 42 + 30 * n, 377 + n, select_system_menu_tab,
                                 kButtonCutCorner);
        // One width for all tabs, whatever their texts measure.
        tab.w = 197;
        tab.h = 21;
        tab.inset = 3;
    }
    box(w.menu_side_box, 7, 252, 197, 174, empty_box_content);
    // Boxes 62 high at 71-pixel steps start at 72, 143 and 214; the music box carries on the same
    // spacing at 285.
    for (int v = 0; v < 3; ++v) box(w.volume_boxes[v], 213, 72 + 71 * v, 420, 62, draw_volume_box);
    box(w.music_box, 213, 285, 420, 62, draw_music_box);
}

void create_sound_and_option_buttons(FrontEndWidgets& w) {
    auto& m = w.music_buttons;
    radio(m[0], 393, 289, 531, &cd_music_track, 2);
    radio(m[1], 458, 289, 532, &cd_music_track, 2);
    radio(m[2], 523, 289, 533, &cd_music_track, 2);
    // These two choose between the values 1 and 2 of music_choice, and the pair below between 0
    // and 1 of music_switch.
    radio(m[3], 458, 307, 531, &music_choice, 1);
    radio(m[4], 523, 307, 532, &music_choice, 2);
    radio(m[5], 458, 325, 478, &music_switch, 0);
    radio(m[6], 523, 325, 479, &music_switch, 1);
    // One line of the options page: two radio buttons on one variable, where the left button
    // always writes 0 and the right one second_value.
    struct Row {
        int32_t texts[2];
        uint8_t* bound;
        uint8_t second_value;
    };
    const Row rows[7] = {
        {{465, 466}, &skip_opening_animations, 1}, {{473, 474}, &high_resolution_mission, 1},
        {{475, 477}, &low_effect_detail, 1},       {{478, 479}, &view_mode, kViewModePerspective},
        {{478, 479}, &lights_option, 1},           {{478, 479}, &film_option, 1},
        {{478, 479}, &see_through_option, 1},
    };
    // Row r owns buttons 2r and 2r + 1. Row 3, for example, is at y 94 + 54 = 148 and its buttons
    // 6 and 7 write 0 and kViewModePerspective into view_mode.
    for (int r = 0; r < 7; ++r) {
        const int32_t y = 94 + 18 * r;
        radio(w.option_buttons[2 * r], 456, y, rows[r].texts[0], rows[r].bound, 0);
        radio(w.option_buttons[2 * r + 1], 544, y, rows[r].texts[1], rows[r].bound,
              rows[r].second_value);
    }
    init_menu_button(w.panel_style_button, 320, 274, panel_style_label(), kWidgetSpeed, FONT_4,
                     kStep, 0);
    w.panel_style_button.click = cycle_panel_style;
    // Swaps the usual 4-pixel margin for 64. The label changes as the player cycles through the
    // styles, while the width is set only here; the pointer button below copies it.
    w.panel_style_button.w = static_cast<int16_t>(w.panel_style_button.w - 4 + 64);
    init_menu_button(w.pointer_set_button, 320, 310, pointer_set_label(), kWidgetSpeed, FONT_4,
                     kStep, 0);
    w.pointer_set_button.click = cycle_pointer_set;
    w.pointer_set_button.w = w.panel_style_button.w;
}

void create_link_set_up(FrontEndWidgets& w) {
    // Each row is x, y, width and height.
    constexpr int16_t kLinkBoxes[8][4] = {
        {213, 72, 171, 155}, {393, 72, 240, 155},  {213, 236, 73, 67}, {295, 236, 72, 67},
        {376, 236, 257, 67}, {295, 312, 336, 104}, {7, 312, 279, 104}, {7, 252, 197, 51}};
    for (int b = 0; b < 8; ++b) {
        const auto& r = kLinkBoxes[b];
        box(w.link_boxes[b], r[0], r[1], r[2], r[3], empty_box_content);
    }
    // 85 pixels each, wider where a language's word for host or join would run out of them.
    const int32_t link_width =
        std::max({85, text_width(385, FONT_4) + 4, text_width(386, FONT_4) + 4});
    for (int b = 0; b < 2; ++b) {
        button(w.link_buttons[b], 218, 185 + 21 * b, 385 + b,
               b == 0 ? host_link_session : join_link_session)
            .w = static_cast<int16_t>(link_width);
    }
    // Centres a 157-pixel button in the column that starts at 7 and is 197 wide, which gives x 27.
    const int32_t centred = 7 + (197 - 157) / 2;
    button(w.text498_button, centred, 256, 498, click_answers_no).w = 157;
    init_menu_button(w.link_flag_button, centred + 157 + 4, 256, "", kWidgetSpeed, FONT_4, kStep,
                     0);
    w.link_flag_button.click = toggle_link_flag;
    w.link_flag_button.w = 21;
    // The label is the link_socket_label text and not a numbered one, so this button is set up
    // directly and not through button().
    init_menu_button(w.socket_button, centred, 275, link_socket_label, kWidgetSpeed, FONT_4, kStep,
                     0);
    w.socket_button.click = step_link_socket;
    w.socket_button.w = 157;
    button(w.link_answer_buttons[0], 308, 206, 403, click_answers_no);
    button(w.link_answer_buttons[1], 562, 251, 440, click_answers_no);
    button(w.link_answer_buttons[2], 562, 284, 440, click_answers_no);
    button(w.network_page_buttons[0], 219, 405, 484, begin_network_game);
    button(w.network_page_buttons[1], 57, 405, 485, leave_link_session);
    button(w.network_page_buttons[2], 627, 405, 439, click_answers_yes, kButtonRightEdge);
    // Captures nothing, so it converts to the plain function pointer a button stores. In campaign
    // mode it answers 1 and the click sounds accepted; in any other mode the button sounds
    // refused.
    auto campaign_only = [](uint8_t) -> uint8_t {
        return front_end_mode == FRONT_END_MODE_CAMPAIGN ? 1 : 0;
    };
    MenuButton& first = button(w.campaign_buttons[0], 219, 405, 438, campaign_only);
    // Placed 4 pixels after the first button, whose width depends on its text, so the first must
    // be made before it.
    button(w.campaign_buttons[1], first.x + first.w + 4, 405, 439, campaign_only);
    button(w.campaign_buttons[2], 627, 405, 482, campaign_only, kButtonRightEdge);
}

// These overloads replace the whole state, dropping each flag the caller does not name. Most
// buttons go through restart instead, which only adds the restart flag and so keeps style flags
// such as kButtonRadio or kButtonRightEdge.
void set_state(MenuBox& b, uint16_t state) {
    b.state = state;
}
void set_state(MenuTextBox& b, uint16_t state) {
    b.state = state;
}
void set_state(MenuInfoBox& b, uint16_t state) {
    b.state = state;
}
void set_state(AgentPod& b, uint16_t state) {
    b.state = state;
}
void restart(MenuButton& b) {
    b.state |= kWidgetRestart;
}

}  // namespace

uint8_t empty_box_content(MenuBox&) {
    return 0;
}
uint8_t empty_text_box_content(MenuTextBox&) {
    return 0;
}
// Does nothing but answer non-zero, which click turns into the accepted sound.
uint8_t click_answers_yes(uint8_t) {
    return 1;
}
// Answers zero, so a button with this handler plays the refused sound and has no other effect.
uint8_t click_answers_no(uint8_t) {
    return 0;
}

const char* panel_style_label() {
    // Negative styles mirror the others: 0 and -1 both give text 580, and 1 and -2 both give 581.
    return text(panel_style >= 0 ? 580 + panel_style : 579 - panel_style);
}

const char* pointer_set_label() {
    return text(583 + anim_sprite_bank);
}

// The buttons hold plain text pointers, so this must run after panel_style or anim_sprite_bank
// changes for the labels to follow. Positions and widths stay as they were created.
void refresh_option_button_labels() {
    widgets.panel_style_button.text = panel_style_label();
    widgets.pointer_set_button.text = pointer_set_label();
}

void create_front_end_widgets() {
    // Starts from a cleared set, because the functions below fill in only the fields they need.
    // This also wipes the pods, which layout_agent_pods has to fill again.
    widgets = FrontEndWidgets{};
    create_shared(widgets);
    create_mail_screen(widgets);
    create_world_map_screen(widgets);
    create_equipment_screens(widgets);
    create_start_screens(widgets);
    create_system_menu_pages(widgets);
    create_sound_and_option_buttons(widgets);
    create_link_set_up(widgets);
    // Switches two drawing flags on and one off, leaving the other bits of game_flags alone.
    game_flags |= GAME_FLAG_FILM_FRAMES | GAME_FLAG_DYNAMIC_LIGHTS;
    game_flags &= ~GAME_FLAG_SEE_THROUGH;
}

void layout_agent_pods() {
    // Nine points make eight edges, traced as two halves from points 0 and 4. The outline is
    // closed by point 7, and point 8 repeats it, giving the second half the four edges that the
    // tracing expects.
    constexpr int16_t kPodX[kPodPoints] = {178, 201, 298, 281, 213, 200, 185, 178, 178};
    constexpr int16_t kPodY[kPodPoints] = {95, 72, 72, 89, 89, 102, 102, 95, 95};
    for (int k = 0; k < 4; ++k) {
        AgentPod& pod = widgets.agent_pods[k];
        for (int i = 0; i < kPodPoints; ++i) {
            // The pods differ only by a shift of 110 pixels, so the first one starts at x 178 and
            // the fourth at 508.
            pod.x[i] = static_cast<int16_t>(kPodX[i] + 110 * k);
            pod.y[i] = kPodY[i];
        }
        pod.speed = kWidgetSpeed;
        // The counter drives the opening, so it goes back to 0 together with the restart flag.
        pod.counter = 0;
        pod.state = kWidgetRestart;
        pod.colour = 174;
        pod.edge_count = 8;
    }
    // Four edges, closed by repeating the first point, so each half traces two.
    constexpr int16_t kFrameX[5] = {7, 188, 171, 7, 7};
    constexpr int16_t kFrameY[5] = {72, 72, 89, 89, 72};
    AgentPod& frame = widgets.squad_frame;
    // Cleared first because only five of the points are set below; this also returns its counter
    // to 0.
    frame = AgentPod{};
    for (int i = 0; i < 5; ++i) {
        frame.x[i] = kFrameX[i];
        frame.y[i] = kFrameY[i];
    }
    frame.speed = kWidgetSpeed;
    frame.state = kWidgetRestart;
    frame.colour = kFrameColour;
    frame.edge_count = 4;
}

// Makes widgets open again by rewriting their state and nothing else: positions, texts and
// handlers stay. Where the state is assigned, lasting flags such as the scroll bar, cut corner or
// radio bits must be named here, or they are lost.
void reset_widget_start_states() {
    FrontEndWidgets& w = widgets;
    constexpr uint16_t kScrolling = kWidgetRestart | kTextBoxScrollBar | kTextBoxKeepScrollBar;
    for (MenuTextBox* b : {&w.entries_box, &w.message_box, &w.page_text_box, &w.weapon_list_box,
                           &w.equipment_info_box, &w.roster_box, &w.cybernetics_info_box})
        set_state(*b, kScrolling);
    // Kept out of the scrolling group because it needs its centring flag.
    set_state(w.city_info_box, kWidgetRestart | kTextBoxCentred);
    for (MenuButton& tab : w.tabs) tab.state = kWidgetRestart | kButtonCutCorner;
    // Without the radio bit, click would no longer write the bound variable and the button would
    // not show as selected.
    for (MenuButton& b : w.music_buttons) b.state = kWidgetRestart | kButtonRadio;
    for (MenuButton& b : w.option_buttons) b.state = kWidgetRestart | kButtonRadio;
    for (MenuTextBox* b :
         {&w.title_box, &w.inventory_caption, &w.info_caption, &w.left_title, &w.right_title})
        set_state(*b, kWidgetRestart);
    for (MenuBox* b :
         {&w.city_view_box, &w.world_map_box, &w.statistics_box, &w.people_box, &w.inventory_box,
          &w.body_box, &w.side_box, &w.name_box, &w.page_box, &w.menu_side_box, &w.music_box})
        set_state(*b, kWidgetRestart);
    for (MenuBox& b : w.volume_boxes) set_state(b, kWidgetRestart);
    for (MenuBox& b : w.link_boxes) set_state(b, kWidgetRestart);
    set_state(w.briefing_price_box, kWidgetRestart);
    set_state(w.price_box, kWidgetRestart);
    w.panel_style_button.state = kWidgetRestart;
    w.pointer_set_button.state = kWidgetRestart;
    for (AgentPod& pod : w.agent_pods) set_state(pod, kWidgetRestart);
    set_state(w.squad_frame, kWidgetRestart);
    // These keep their style flags, as restart only adds a bit; all_agents_button, for one, stays
    // a radio button.
    for (MenuButton* b :
         {&w.briefing_buy_button, &w.accept_button, &w.map_back_button, &w.buy_button,
          &w.cybernetics_back_button, &w.all_agents_button, &w.quit_button, &w.new_game_button,
          &w.leave_button, &w.spare_button, &w.start_button, &w.setup_back_button,
          &w.text498_button, &w.link_flag_button, &w.socket_button})
        restart(*b);
    // A braced list takes pointers of a single type, and an array's length is part of its type, so
    // arrays can share a loop only when their lengths are equal.
    for (auto* group : {&w.link_buttons})
        for (MenuButton& b : *group) restart(b);
    for (auto* group : {&w.link_answer_buttons, &w.network_page_buttons, &w.campaign_buttons})
        for (MenuButton& b : *group) restart(b);
}
