// The mail and briefing screen: the message text on the right; on the left the briefing
// city as a turning scanner view with its targets, the briefing entries bought there, and
// the button that buys the next one.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "frontend/campaign_messages.h"
#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_samples.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_shapes.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "frontend/widget_set.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "mission_ui/front_end_scanner.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"
#include "shell/object_positions.h"
#include "shell/sine_table.h"

// Shared state of the city view between calls. While `loaded` is false the box offers the choice
// of city; loading sets it, and a press on the view clears it when several cities have a briefing.
// The turn speed carries over from call to call, and the animation fields tie a running animation
// to the entry it was opened for.
BriefingView briefing_view;
uint8_t mail_row_marker = 0;

namespace {

constexpr int32_t kChooseCityText = 483;
constexpr uint8_t kBlipColour = 87;
constexpr uint8_t kMailBlipPeriod = 32;
constexpr uint8_t kBlipSpeedShift = 4;
// The view turns by a quarter of the speed each call, so this limit is 64 of the 2048 angle steps,
// or a full turn in 32 calls.
constexpr int32_t kFastestTurn = 256;

int32_t briefing_cities() {
    int32_t n = 0;
    for (uint8_t c = 0; c < city_count; ++c) n += (cities[c].flags & CITY_MISSION) != 0;
    return n;
}

// The bounds test also covers a selection that outlived its list: callers get null and must test
// it before use.
const BriefingEntry* selected_entry() {
    if (briefing_entry >= object_position_count) return nullptr;
    return &object_positions[briefing_entry];
}

// The blips mark the targets of one entry; a target at (0, 0) is absent.
void show_targets(const BriefingEntry& entry) {
    clear_scanner_blips();
    int blip = 0;
    for (int t = 0; t < 5; ++t) {
        if (!entry.target_x[t] && !entry.target_z[t]) continue;
        // `blip` advances only for targets present, so absent ones leave no gap: targets 0 and 2
        // fill blips 0 and 1. A target with just one coordinate at zero still counts as present.
        scanner_blips[blip++] = {entry.target_x[t] << 15, entry.target_z[t] << 15, kBlipColour,
                                 kMailBlipPeriod,         kBlipSpeedShift,         kMailBlipPeriod};
    }
}

// The city image of a map: exactly one scanner image's bytes, else nothing changes. The view
// is loaded each time a city is chosen: a missing or damaged image is named once.
bool read_city_image(uint8_t map) {
    char name[32];
    std::snprintf(name, sizeof name, "maps/map%03d.scn", map);
    const int32_t length = file_length(name);
    if (length < 0) {
        if (const char* why = why_game_file_unopened(name))
            report_bad_data_file_once(name, "%s", why);
        else if (first_word_on_file(name))
            std::fprintf(stderr,
                         "game: %s is missing; the briefing shows no city view, and no "
                         "information on the city can be bought.\n",
                         name);
        return false;
    }
    if (length != static_cast<int32_t>(kScannerMapBytes)) {
        report_bad_data_file_once(name, "%d bytes are not a %u-byte city image", length,
                                  static_cast<unsigned>(kScannerMapBytes));
        return false;
    }
    const int32_t handle = open_game_file(name, 2);
    if (handle < 0) return false;
    // The file is read into a buffer of its own, so a short read leaves the image in `scanner_map`
    // as it was.
    std::vector<uint8_t> image(kScannerMapBytes);
    const bool whole =
        read_file(handle, image.data(), kScannerMapBytes) == static_cast<int32_t>(kScannerMapBytes);
    close_file(handle);
    if (whole) std::copy(image.begin(), image.end(), scanner_map);
    return whole;
}

void load_city_view() {
    // Set before anything can fail, so a city whose image cannot be read is not loaded again on
    // every frame. `briefing_city` must be a valid index here; the caller returns early while it
    // is still kNothing.
    briefing_view.loaded = true;
    briefing_entry = kNothing;
    clear_scanner_blips();
    const City& city = cities[briefing_city];
    if (!read_city_image(city.map)) return;
    load_object_positions(city.map, city.level);
    load_briefing_entries(briefing_city, city.level);
    if (city.entries_bought == 0 || object_position_count == 0) return;
    // A city with bought entries opens on its first one, with that entry's targets marked.
    briefing_entry = 0;
    show_targets(object_positions[0]);
}

// The list of cities with a briefing; with only one it is chosen at once.
void choose_city(MenuBox& box) {
    use_font(FONT_3);
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 8, box.h - 8);
    draw_flags = 0;
    add_menu_draw_text(0, 0, game_text(kChooseCityText), 0);
    MenuInfoBox& price = widgets.briefing_price_box;
    price.left_text = game_text(kBoughtAllText);
    price.right_text = "";
    if (briefing_cities() == 1) {
        for (uint8_t c = 0; c < city_count; ++c)
            if (cities[c].flags & CITY_MISSION) briefing_city = c;
        return;
    }
    // The choice is cleared on every call and set again only by a press on a line, so the caller
    // can tell from kNothing that the player has not chosen yet.
    briefing_city = kNothing;
    const int32_t step = get_glyph_height('A') + 4;
    int32_t y = step;
    const TextWindow& w = menu_text_window;
    for (uint8_t c = 0; c < city_count; ++c) {
        if (!(cities[c].flags & CITY_MISSION)) continue;
        add_menu_draw_text(0, y, city_line(c, 0), 0);
        if (left_pressed && is_press_in_box(w.left, w.top + y, w.right - w.left + 1, step)) {
            // The press must be used up here: the chosen city is loaded and drawn in the same
            // call, and the view's own test for a press would otherwise send the player straight
            // back to the list.
            left_pressed = 0;
            briefing_city = c;
            play_front_end_sample(kClickSample, kSamplePlayOnce);
        }
        y += step;
    }
}

void play_entry_animation() {
    const BriefingEntry* entry = selected_entry();
    // A nonzero answer from the frame hook ends the animation, as does an entry without one;
    // otherwise the frame just played is queued for drawing.
    if (!entry || !entry->animation || front_end_hooks.play_fli_frame(kFliNet)) {
        briefing_view.animation_playing = false;
        return;
    }
    add_menu_draw_callback(blit_net_animation);
}

// Page Down turns one way and Delete the other, faster while held; released, the turn eases
// off to a stop.
void turn_view() {
    int32_t& r = briefing_view.turn_speed;
    if (key_table[KEY_PAGE_DOWN]) {
        // Changing direction keeps the speed and flips its sign, so the view does not slow down
        // through zero first.
        if (r > 0) r = -r;
        r -= 1;
        r = std::max(r + r / 4, -kFastestTurn);
    } else if (key_table[KEY_DELETE]) {
        if (r < 0) r = -r;
        r += 1;
        // A quarter is added on top of each step, so the turn gathers pace: from rest the speed
        // goes 1, 2, 3, 5, 7, 10, 13 and on up to the limit.
        r = std::min(r + r / 4, kFastestTurn);
    } else {
        // A quarter is taken off each call, rounded away from zero for negative speeds. Below 4 a
        // positive quarter is zero, so the extra step of one is what brings the turn to rest: 8,
        // 6, 5, 3, 2, 1, 0.
        r -= r >= 0 ? r / 4 : (r - 3) / 4;
        if (r > 0 && r <= 4)
            r -= 1;
        else if (r < 0 && r >= -4)
            r += 1;
    }
    // `%` keeps the sign of a negative sum, so 2048 is added before the second remainder: angle 10
    // at speed -256 gives -54, then 1994. Speeds under 4 either way do not move the angle.
    scanner_angle = ((scanner_angle + r / 4) % 2048 + 2048) % 2048;
}

void move_view() {
    const int32_t h = (key_table[KEY_RIGHT] ? 1 : 0) - (key_table[KEY_LEFT] ? 1 : 0);
    const int32_t v = (key_table[KEY_DOWN] ? 1 : 0) - (key_table[KEY_UP] ? 1 : 0);
    // The arrow keys move along the screen's axes, so the step is rotated by the view's angle into
    // map axes. Opposite keys held together cancel out.
    const int32_t s = sine_of(scanner_angle), c = cosine_of(scanner_angle);
    scanner_centre_x += (c * h) / 8192 + (s * v) / 8192;
    scanner_centre_z += (s * h) / 8192 - (c * v) / 8192;
    scanner_centre_x = std::clamp(scanner_centre_x, 0, 256);
    scanner_centre_z = std::clamp(scanner_centre_z, 0, 256);
}

void draw_scanner_callback() {
    draw_front_end_scanner();
}

void start_entry_animation() {
    if (briefing_city == kNothing) {
        briefing_view = BriefingView{};
        briefing_entry = kNothing;
    }
    // Selecting another entry stops the running animation, so that the new entry's own can be
    // opened further down in the same call.
    if (briefing_entry != briefing_view.animation_entry) briefing_view.animation_playing = false;
    const BriefingEntry* entry = selected_entry();
    if (briefing_view.animation_playing || !entry || !entry->animation) return;
    briefing_view.animation_playing = true;
    briefing_view.animation_entry = briefing_entry;
    front_end_hooks.open_net_fli(entry->animation);
}

// The entries box shows the bought entries from its scroll position, one after the other.
void list_entries(MenuTextBox& box, const City& city) {
    use_font(FONT_3);
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 8, box.h - 8);
    draw_colour = kHighlightColour;
    const int32_t step = get_glyph_height('A') + 4;
    const TextWindow& w = menu_text_window;
    int32_t skip = box.first_line, y = 0;
    // The lower of the two counts keeps the loop within the entries loaded, whatever the city's
    // record says.
    const uint8_t bought = std::min(city.entries_bought, object_position_count);
    for (uint8_t i = 0; i < bought && w.top + y < w.bottom; ++i) {
        const BriefingEntry& entry = object_positions[i];
        if (skip >= entry.text_lines) {
            skip -= entry.text_lines;
            continue;
        }
        draw_flags = i == briefing_entry ? DRAW_ONE_COLOUR : 0;
        add_menu_draw_text(0, y, briefing_text_area + entry.text_offset, skip);
        const int32_t lines = entry.text_lines - skip;
        if (left_pressed &&
            is_press_in_box(w.left, w.top + y - 1, w.right - w.left + 1, lines * step - 2)) {
            left_pressed = 0;
            briefing_entry = i;
            show_targets(entry);
        }
        y += lines * step;
        skip = 0;
    }
    draw_flags = 0;
}

}  // namespace

void draw_mail_screen() {
    FrontEndWidgets& w = widgets;
    // The shortcut finishes the opening of all the boxes at once; without it each box waits for
    // the one before it to be open.
    if (shortcut_applies(w.title_box.state, true))
        finish_widgets(w.title_box, w.city_view_box, w.briefing_buy_button, w.message_box,
                       w.entries_box, w.briefing_price_box);
    if (!draw_menu_text_box(w.title_box)) return;
    // Mail carries no mission: an accept button would lead nowhere, so mail offers none.
    w.message_box.buttons[0] = mission_stats_slot > 0 ? &w.show_on_map_button : nullptr;
    if (!draw_menu_text_box(w.message_box)) return;
    MenuTextBox& message = w.message_box;
    if (key_table[KEY_F] && !(message.state & kTextBoxTextFrozen) &&
        is_pointer_in_rect(message.x, message.x + message.w, message.y, message.y + message.h)) {
        key_table[KEY_F] = 0;
        message.font = message.font == FONT_GAME ? FONT_3
                       : message.font == FONT_3  ? FONT_1
                                                 : FONT_GAME;
        // Line breaks and line height depend on the font, so the layout, scroll position and
        // typing start afresh.
        message.first_line = 0;
        message.thumb_position = 0;
        message.line_count = 0;
        message.line_height = 0;
        message.typing_position = 0;
        message.state &= static_cast<uint16_t>(~kWidgetFrameSaved);
    }
    if (draw_menu_box(w.city_view_box)) draw_menu_text_box(w.entries_box);
}

uint8_t draw_briefing_city_view(MenuBox& box) {
    start_entry_animation();
    if (!briefing_view.loaded) {
        choose_city(box);
        if (briefing_city == kNothing) return 0;
        load_city_view();
    }
    if (briefing_view.animation_playing) {
        play_entry_animation();
    } else if (is_pointer_in_rect(box.x, box.x + box.w, box.y, box.y + box.h)) {
        turn_view();
        move_view();
        right_pressed = 0;
    }
    // Tested again because the animation may have ended just above; the scanner is then drawn in
    // this same call.
    if (briefing_view.animation_playing) return 0;
    add_menu_draw_callback(draw_scanner_callback);
    if (briefing_cities() > 1) {
        add_menu_draw_hotspot(box.x + box.w / 2, box.y + box.h / 2);
        if (left_pressed && is_press_in_box(box.x, box.y, box.w, box.h)) {
            left_pressed = 0;
            briefing_view.loaded = false;
        }
    }
    return 0;
}

uint8_t draw_briefing_entries(MenuTextBox& box) {
    if (mission_stats_slot < 0) {
        add_menu_draw_box(box.x, box.y, box.w, box.h, 0);
        add_menu_draw_noise(box.x, box.y, box.w, box.h);
        return 0;
    }
    if (briefing_city >= city_count) return draw_menu_info_box(widgets.briefing_price_box);
    const City& city = cities[briefing_city];
    list_entries(box, city);
    // The button is offered only while the city has entries left to buy.
    if (city.entries_bought < object_position_count) draw_menu_button(widgets.briefing_buy_button);
    return draw_menu_info_box(widgets.briefing_price_box);
}

uint8_t buy_city_info(uint8_t) {
    if (briefing_city >= city_count) return 0;
    City& city = cities[briefing_city];
    // Entries are bought in list order, so the number already bought is also the index of the
    // next: with two bought, entry 2 is the third.
    const uint8_t next = city.entries_bought;
    if (next >= object_position_count) return 0;
    const BriefingEntry& entry = object_positions[next];
    // Prices are kept in hundreds: a cost of 25 takes 2500 credits. A player with exactly that
    // much can still buy.
    const int32_t cost = entry.cost * 100;
    if (credits - cost < 0) return 0;
    credits -= cost;
    credits_spent += cost;
    city.entries_bought = static_cast<uint8_t>(next + 1);
    show_next_briefing_price(city);
    // The new entry becomes the selected one, so the list highlights it and its animation, if it
    // has one, starts when the city view is next drawn.
    briefing_entry = next;
    MenuTextBox& box = widgets.entries_box;
    // The box's line count grows by the new entry's lines, to stay in step with the longer list.
    box.line_count = static_cast<uint16_t>(box.line_count + entry.text_lines);
    box.state &= static_cast<uint16_t>(~kWidgetFrameSaved);
    show_targets(entry);
    return 1;
}

// The map opens on the briefing's city, picked, so that its accept button is there at once
// and the player sees where the mission is played.
uint8_t show_city_on_map(uint8_t) {
    if (mission_stats_slot > 0) {
        screen_request = REQUEST_WORLD_MAP;
        came_from_briefing = 1;
        world_map_message = static_cast<uint16_t>(mission_stats_slot);
        if (mission_stats_slot <= mission_list_count) {
            // Message slots count from 1 and the mission list from 0, hence the subtraction; the
            // test above keeps the index within the list.
            const uint8_t city = first_city_of_chain(mission_list[mission_stats_slot - 1].number);
            if (city != kNothing && city != world_map_city) {
                world_map_city = city;
                // Only a change of city sends the cursor travelling again; if the map is already
                // on this city, its cursor state is kept.
                world_map_view.cursor_arrived = 0;
            }
        }
    }
    return 1;
}

uint8_t close_mail_screen(uint8_t) {
    reload_background = 1;
    front_end_screen = SCREEN_BARS_ONLY;
    return 0;
}
