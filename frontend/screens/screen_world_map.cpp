// The world map screen: the regions drawn in (converging beams, outlines growing from both
// ends as they fill, the inner lines), then the cities as pulsing markers, the cross-hair
// that travels to the picked city, its six lines of information, and the mission's start.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_network.h"
#include "frontend/front_end_pointer.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_samples.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_services.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "frontend/widget_set.h"
#include "gfx/draw_primitives.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_draw.h"
#include "shell/configuration.h"
#include "shell/frame_state.h"
#include "shell/players.h"

// Draws the world map as a sequence of phases kept in world_map_view.phase: beams, growing
// outlines, two frames of inner lines, then the interactive map, which stays. The outlines and
// inner lines are queued as callbacks that run later, so what they need is held in map_box and
// outline_step rather than passed to them. world_map_city ties the parts together: a press or the
// C key sets it, the cross-hair travels to it, draw_city_info types its lines and accept_city
// starts its mission. A value of city_count or above means that no city is picked.
WorldMapView world_map_view;
uint16_t world_map_message = 0;
// Decides where leave_world_map goes: back to the message when set, otherwise to the bars-only
// screen. Starting a mission clears it.
uint8_t came_from_briefing = 0;

namespace {

constexpr uint8_t kOutlineColour = 174;
constexpr uint8_t kInnerColour = 247;
constexpr uint8_t kCrossHairColour = 87;
constexpr int32_t kMarkReach = 8;
constexpr uint8_t kPlainLabelColour = 50;
constexpr uint32_t kDotSprite = 12;
constexpr uint32_t kMarkedSprite = 167;
constexpr int32_t kConvergeSteps = 24;
constexpr int32_t kGrowthPerFrame = 4;
constexpr int32_t kCursorStep = 10;
constexpr uint16_t kArrivedSample = 124;
constexpr uint8_t kNetworkStateCityPicked = 9;
constexpr int32_t kNotOfferedText = 569;
constexpr int32_t kFirstInfoLabel = 404, kInfoLabels = 489;
constexpr int kInfoLines = 6;

using Point = MapPoint;

// The box being drawn: the callbacks of the draw list draw into it at the replay.
MenuBox* map_box = nullptr;
int32_t outline_step = 0;  // the box's step when the outlines were queued
int16_t info_typing[kInfoLines];

// The outlines are stored as x, y pairs, so there are half as many points as values.
int32_t outline_points(int m) {
    return static_cast<int32_t>(kMapOutlineValues[m] / 2);
}

Point outline_point(int m, int32_t i) {
    return {map_outlines[m][2 * i], map_outlines[m][2 * i + 1]};
}

Point on_screen(Point p) {
    return {map_box->x + p.x, map_box->y + p.y};
}

// A break is marked in x alone; the y beside it is not looked at.
bool is_break(Point p) {
    return is_line_break(p.x);
}

// The dot at a growing end of outline m; a break is no place to mark.
void draw_end_dot(int m, int32_t i) {
    const Point p = outline_point(m, i);
    if (is_break(p)) return;
    const Point at = on_screen(p);
    draw_sprite(at.x, at.y, front_end_sprite(FRONT_POINTER_BANK, kDotSprite));
}

void draw_translucent_triangle(Point a, Point b, Point c) {
    // The caller draws its lines between these triangles, so the flags are put back as they were.
    const uint16_t flags = draw_flags;
    draw_flags = DRAW_GHOST;
    draw_triangle(a.x, a.y, b.x, b.y, c.x, c.y, kOutlineColour);
    draw_flags = flags;
}

// How many points of each end of outline m are drawn at the box's step.
int32_t points_drawn(int m) {
    // Rounded up, so the two ends meet or pass: 7 points give 4 from each end, sharing the middle
    // one, and 8 give 4 from each with none shared.
    const int32_t half = (outline_points(m) + 1) / 2;
    if (world_map_view.all_at_once) return half;
    // The step grows by 4 a frame, so each end gains two points a frame: 1, 3, 5 and so on, up to
    // its half.
    return std::min(outline_step / 2 + 1, half);
}

// A segment of the outline from point i to j, unless either is a break; the region fills
// with a triangle from the outline's first point.
void draw_outline_segment(int m, int32_t i, int32_t j) {
    const Point a = outline_point(m, i), b = outline_point(m, j);
    if (is_break(a) || is_break(b)) return;
    const Point first = outline_point(m, 0);
    if (!is_break(first)) draw_translucent_triangle(on_screen(first), on_screen(a), on_screen(b));
    const Point sa = on_screen(a), sb = on_screen(b);
    draw_line(sa.x, sa.y, sb.x, sb.y, kOutlineColour);
}

void draw_growing_outlines() {
    for (int m = 0; m < 6; ++m) {
        const int32_t n = outline_points(m), k = points_drawn(m);
        // Works inward from both ends. With 8 points and k = 4 it joins 0-1, 1-2, 2-3 and 7-6,
        // 6-5, 5-4.
        for (int32_t i = 1; i < k; ++i) {
            draw_outline_segment(m, i - 1, i);
            draw_outline_segment(m, n - i, n - i - 1);
        }
        // Still growing: the dots sit on the newest point at each end.
        if (k < (n + 1) / 2) {
            draw_end_dot(m, k - 1);
            draw_end_dot(m, n - k);
        } else if (n % 2 == 0) {
            // An even count leaves a gap between the halves, 3-4 in the case of 8 points. With an
            // odd count both halves end on the same point and nothing is left to close.
            draw_outline_segment(m, n / 2 - 1, n / 2);
        }
    }
}

void draw_inner_lines() {
    const uint16_t flags = draw_flags;
    draw_flags = world_map_view.phase == 2 ? DRAW_GHOST : 0;
    const int32_t n = static_cast<int32_t>(kMapInsideValues / 2);
    for (int32_t i = 1; i < n; ++i) {
        const Point a{map_inside[2 * i - 2], map_inside[2 * i - 1]};
        const Point b{map_inside[2 * i], map_inside[2 * i + 1]};
        // A break drops both segments that touch it, the one arriving and the one leaving.
        if (is_break(a) || is_break(b)) continue;
        const Point sa = on_screen(a), sb = on_screen(b);
        draw_line(sa.x, sa.y, sb.x, sb.y, kInnerColour);
    }
    // One horizontal line in six pieces, given as offsets from the box's left edge. A negative end
    // counts from the right edge instead, so -2 in a box 500 wide ends at 498.
    constexpr int32_t kPieces[6][2] = {{1, 70},    {109, 247}, {352, 404},
                                       {410, 436}, {446, 482}, {490, -2}};
    const int32_t y = map_box->y + 181;
    for (const auto& piece : kPieces) {
        const int32_t end = piece[1] < 0 ? map_box->w + piece[1] : piece[1];
        draw_orthogonal_line(map_box->x + piece[0], y, map_box->x + end, y, kInnerColour);
    }
    draw_flags = flags;
}

// A beam runs to each end of an outline that is a place on the map; an outline that begins or
// ends with a break has no beam there.
void converge_on_outline_ends(MenuBox& box) {
    const int32_t t = box.step;
    for (int m = 0; m < 6; ++m) {
        for (const Point& end : {world_map_view.first[m], world_map_view.last[m]}) {
            if (is_break(end)) continue;
            const Point p{box.x + end.x, box.y + end.y};
            // Multiplying before dividing keeps the whole-number steps even: at step 12 of 24 a
            // place 100 pixels from the focal point has its beam 50 pixels out. Dividing first
            // would give 0 until the last step.
            const Point at{kFocalX + (p.x - kFocalX) * t / kConvergeSteps,
                           kFocalY + (p.y - kFocalY) * t / kConvergeSteps};
            draw_flags = DRAW_GHOST;
            add_menu_draw_line(kFocalX, kFocalY, at.x, at.y, kOutlineColour);
            draw_flags = 0;
            add_menu_draw_sprite(at.x, at.y, front_end_sprite(FRONT_POINTER_BANK, kDotSprite));
        }
    }
    box.step = static_cast<int16_t>(box.step + box.speed);
    if (box.step < kConvergeSteps) return;
    // The outlines use the same step counter and must begin from 0.
    box.step = 0;
    world_map_view.phase = 1;
}

void grow_outlines(MenuBox& box) {
    // The tracing sound holds back until the screen-change sound has ended.
    if (!front_end_hooks.is_sample_playing(0, kScreenChangeSample))
        play_front_end_sample(kTracingSample, kSamplePlayNew);
    // Copied because box.step moves on below, before the queued callback draws; the test for
    // completion must also use the step being drawn.
    outline_step = box.step;
    add_menu_draw_callback(draw_growing_outlines);
    bool complete = world_map_view.all_at_once;
    if (!complete) {
        complete = true;
        // The outlines differ in length, so the phase lasts until the longest is closed; the
        // shorter ones stay complete meanwhile.
        for (int m = 0; m < 6; ++m)
            complete = complete && points_drawn(m) >= (outline_points(m) + 1) / 2;
        box.step = static_cast<int16_t>(box.step + kGrowthPerFrame);
    }
    if (!complete) return;
    box.step = 0;
    world_map_view.phase = 2;
    // Later phases do not queue the outlines again, so the finished picture has to be saved here.
    add_menu_draw_save(box.x, box.y, box.w, box.h);
}

void take_outline_ends(MenuBox& box) {
    const bool just_opened = box.state & kWidgetJustOpened;
    // Runs on opening, or when the step has been set to -1, which asks for the map again without
    // its animation. On opening the beams come first; on a redraw the phase starts at the
    // outlines, all drawn at once.
    if (!just_opened && box.step != -1) return;
    for (int m = 0; m < 6; ++m) {
        world_map_view.first[m] = outline_point(m, 0);
        world_map_view.last[m] = outline_point(m, outline_points(m) - 1);
    }
    world_map_view.all_at_once = !just_opened;
    world_map_view.phase = just_opened ? 0 : 1;
    box.step = 0;
    box.state &= static_cast<uint16_t>(~kWidgetJustOpened);
}

// A station in a network session plays the session's game, begun on its network page: a
// mission of its own would leave the others without it, so the map offers none meanwhile.
bool world_map_offers_missions() {
    return !network_game && link_setup.in_session == LINK_NO_SESSION;
}

bool can_start_mission(uint8_t city) {
    // Either flag is enough; accept_city and the C key share this test.
    return cities[city].flags & (CITY_MISSION | CITY_FAILURE_ALLOWED);
}

void pick_city(uint8_t city) {
    world_map_city = city;
    // Sets the cross-hair moving again; move_cross_hair does nothing while this is set and the
    // target stands still.
    world_map_view.cursor_arrived = 0;
}

// C picks the next city where a mission can start, after the picked one and round.
void cycle_cities() {
    if (!key_table[KEY_C]) return;
    // Cleared so that one press moves on one city, however long the key is held between frames.
    key_table[KEY_C] = 0;
    if (world_map_city >= city_count) {
        for (uint8_t c = 0; c < city_count; ++c)
            if (can_start_mission(c)) pick_city(c);
        return;
    }
    // Starts after the picked city and wraps round without returning to it: with 5 cities and city
    // 3 picked it tries 4, 0, 1, 2. If none qualifies the pick stays.
    for (int k = 1; k < city_count; ++k) {
        const auto c = static_cast<uint8_t>((world_map_city + k) % city_count);
        if (can_start_mission(c)) {
            pick_city(c);
            return;
        }
    }
}

Point city_on_screen(const MenuBox& box, uint8_t c) {
    return {box.x + cities[c].map_x, box.y + cities[c].map_y};
}

void move_cross_hair(const MenuBox& box) {
    if (world_map_city >= city_count) return;
    const Point target = city_on_screen(box, world_map_city);
    // Catches a target that changed without pick_city, such as a box drawn at another place.
    if (world_map_cursor_x != target.x || world_map_cursor_y != target.y)
        world_map_view.cursor_arrived = 0;
    if (world_map_view.cursor_arrived) return;
    play_front_end_sample(kTracingSample, kSamplePlayNew);
    // Each axis moves at most 10 pixels a frame on its own. A target 25 across and 8 down is level
    // after one frame and reached after three, with across steps of 10, 10 and 5.
    world_map_cursor_x = static_cast<int16_t>(
        world_map_cursor_x + std::clamp(target.x - world_map_cursor_x, -kCursorStep, kCursorStep));
    world_map_cursor_y = static_cast<int16_t>(
        world_map_cursor_y + std::clamp(target.y - world_map_cursor_y, -kCursorStep, kCursorStep));
    if (world_map_cursor_x != target.x || world_map_cursor_y != target.y) return;
    world_map_view.cursor_arrived = 1;
    // Reached only on the frame of arrival, so the sound plays once per journey.
    play_front_end_sample(kArrivedSample, kSamplePlayNew);
}

void draw_cross_hair(const MenuBox& box) {
    draw_flags = DRAW_GHOST;
    add_menu_draw_line(box.x, world_map_cursor_y, box.x + box.w - 3, world_map_cursor_y,
                       kCrossHairColour);
    add_menu_draw_line(world_map_cursor_x, box.y, world_map_cursor_x, box.y + box.h - 3,
                       kCrossHairColour);
    draw_flags = 0;
}

// Four lines from the marked city's place, each reaching kMarkReach pixels out; only a city
// record that was loaded is marked.
void draw_marked_city(const MenuBox& box) {
    if (world_map_marked_city >= city_count) return;
    const Point at = city_on_screen(box, world_map_marked_city);
    add_menu_draw_line(at.x, at.y, at.x - kMarkReach, at.y, kOutlineColour);
    add_menu_draw_line(at.x, at.y, at.x + kMarkReach, at.y, kOutlineColour);
    add_menu_draw_line(at.x, at.y, at.x, at.y - kMarkReach, kOutlineColour);
    add_menu_draw_line(at.x, at.y, at.x, at.y + kMarkReach, kOutlineColour);
}

// True within a square of 7 by 7 pixels centred one pixel right of and below the city's map
// position.
bool pointer_near_city(const MenuBox& box, uint8_t c) {
    const int32_t dx = front_end_pointer_x() - box.x - cities[c].map_x - 1;
    const int32_t dy = front_end_pointer_y() - box.y - cities[c].map_y - 1;
    return std::abs(dx) <= 3 && std::abs(dy) <= 3;
}

void draw_city_label(const MenuBox& box, uint8_t c, const Point& at) {
    City& city = cities[c];
    const bool near = pointer_near_city(box, c);
    // CITY_CHOSEN still holds the last frame's answer here, so the sound plays only as the pointer
    // comes near. Updating the flag first would silence it.
    if (near && !(city.flags & CITY_CHOSEN)) play_front_end_sample(kMapHoverSample, kSamplePlayNew);
    city.flags = static_cast<uint8_t>(near ? city.flags | CITY_CHOSEN : city.flags & ~CITY_CHOSEN);
    const bool offered = city.flags & (CITY_MISSION | CITY_FAILURE_ALLOWED);
    // Cities without a mission show their name only under the pointer or when picked. The flag
    // above has to be updated before this return.
    if (!offered && !near && c != world_map_city) return;
    use_font(FONT_5);
    const char* name = city_line(c, 0);
    const int32_t width = measure_text_width(name);
    int32_t x = at.x + 5;
    // A name that would run past the right edge goes to the left of the city instead.
    if (x + width >= box.x + box.w - 2) x = at.x - 3 - width;
    draw_colour = city.flags & CITY_MISSION           ? kOutlineColour
                  : city.flags & CITY_FAILURE_ALLOWED ? kCrossHairColour
                                                      : kPlainLabelColour;
    draw_flags = DRAW_ONE_COLOUR;
    // Text is placed relative to the text window, so the window's corner is taken off the screen
    // position.
    add_menu_draw_text(x - menu_text_window.left,
                       at.y - 3 - get_glyph_height('A') - menu_text_window.top, name, 0);
    draw_flags = 0;
}

void draw_city(const MenuBox& box, uint8_t c) {
    const City& city = cities[c];
    const Point at = city_on_screen(box, c);
    add_menu_draw_sprite(at.x - 1, at.y - 1, front_end_sprite(FRONT_POINTER_BANK, kDotSprite));
    if (city.flags & CITY_MARKED)
        add_menu_draw_sprite(at.x - 4, at.y - 14, front_end_sprite(ICON_BANK, kMarkedSprite));
    // The marker shrinks over four turns and starts again: s runs 4, 3, 2, 1, giving boxes 9, 7, 5
    // and 3 pixels wide.
    const int32_t s = 4 - static_cast<int32_t>(game_turn % 4);
    draw_flags = DRAW_OUTLINE;
    if (city.flags & CITY_MISSION)
        add_menu_draw_box(at.x - s, at.y - s, 2 * s + 1, 2 * s + 1, kOutlineColour);
    else if ((city.flags & CITY_FAILURE_ALLOWED) && (game_turn & 8))
        add_menu_draw_box(at.x - s, at.y - s, 2 * s + 1, 2 * s + 1, kCrossHairColour);
    draw_flags = 0;
    if (city.flags & (CITY_MISSION | CITY_FAILURE_ALLOWED)) add_menu_draw_hotspot(at.x, at.y);
    draw_city_label(box, c, at);
}

void take_press(const MenuBox& box) {
    if (!left_pressed || !is_press_in_box(box.x, box.y, box.w, box.h)) return;
    // A press inside the map is used up even when it changes nothing.
    left_pressed = 0;
    const uint8_t nearest = find_nearest_city(static_cast<uint16_t>(front_end_press_x() - box.x),
                                              static_cast<uint16_t>(front_end_press_y() - box.y));
    // Pressing the picked city again is ignored, so its information is not typed afresh.
    if (nearest >= city_count || nearest == world_map_city) return;
    pick_city(nearest);
    if (front_end_mode == FRONT_END_MODE_NETWORK) {
        // In network mode the choice is also written to the shared network state, under this
        // player's entry.
        network_city = nearest;
        network_player_states[local_player % kMaxPlayers].state_code = kNetworkStateCityPicked;
    }
    widgets.city_info_box.state &= static_cast<uint16_t>(~kWidgetFrameSaved);
    // Makes draw_city_info start typing from the first line for the new city.
    widgets.city_info_box.state |= kWidgetJustOpened;
}

void draw_interactive_map(MenuBox& box) {
    // draw_city_label subtracts this window's corner, so it must be set before the cities are
    // drawn.
    set_menu_text_window(box.x + 1, box.y + 1, box.w - 2, box.h - 2);
    move_cross_hair(box);
    draw_cross_hair(box);
    draw_marked_city(box);
    for (uint8_t c = 0; c < city_count; ++c) draw_city(box, c);
    // Taken last, so a new pick first shows in the cross-hair and labels on the next frame.
    take_press(box);
}

bool language_drops_fifth_line() {
    return language_code[0] == 'f' || (language_code[0] == 's' && language_code[1] == 'w');
}

}  // namespace

uint8_t draw_world_map(MenuBox& box) {
    // Set on each call, before anything is queued, because the callbacks have no other way to
    // reach the box.
    map_box = &box;
    take_outline_ends(box);
    cycle_cities();
    switch (world_map_view.phase) {
        case 0:
            converge_on_outline_ends(box);
            return 0;
        case 1:
            grow_outlines(box);
            return 1;
        case 2:
        case 3:
            add_menu_draw_callback(draw_inner_lines);
            // Saved on the second of the two frames; the interactive phase no longer queues the
            // inner lines and relies on the saved picture.
            if (world_map_view.phase == 3) add_menu_draw_save(box.x, box.y, box.w, box.h);
            ++world_map_view.phase;
            return world_map_view.phase;
        default:
            draw_interactive_map(box);
            return 4;
    }
}

uint8_t draw_city_info(MenuTextBox& box) {
    // With no city picked the buttons below are left out too.
    if (world_map_city >= city_count) return 0;
    if (box.state & kWidgetJustOpened) {
        box.state &= static_cast<uint16_t>(~kWidgetJustOpened);
        for (int16_t& t : info_typing)
            t = box.counter == kWidgetShownAtOnce ? static_cast<int16_t>(kCityTextBytes) : -5;
    }
    use_font(FONT_3);
    set_menu_text_window(box.x + 3, box.y + 4, box.w - 6, box.h - 8);
    const int32_t step = get_glyph_height('A') + text_line_gap;
    int32_t y = 0;
    draw_flags = DRAW_TEXT_CENTRE;
    for (int i = 0; i < kInfoLines; ++i) {
        // Skipping leaves y untouched, so the sixth line moves up with no gap.
        if (i == 4 && language_drops_fifth_line()) continue;
        const char* label = game_text(i == 0 ? kFirstInfoLabel : kInfoLabels + i);
        const char* value = city_line(world_map_city, i);
        add_menu_draw_text(0, y, label, 0);
        // Labels and values may wrap, so the height comes from the wrapped line count: two lines
        // at a step of 12 move y down by 24.
        y += count_wrapped_lines(label) * step;
        const bool typed = typewrite_text(0, y, value, box.typing_step, 0, info_typing[i], false);
        y += count_wrapped_lines(value) * step + 4;
        // A line still being typed hides those after it, so the lines appear one after another.
        if (!typed) break;
    }
    draw_flags = 0;
    // On any other screen the information is shown without the map's buttons.
    if (front_end_screen == SCREEN_WORLD_MAP) {
        if (world_map_offers_missions()) draw_menu_button(widgets.accept_button);
        if (!network_game) draw_menu_button(widgets.map_back_button);
    }
    return 0;
}

uint8_t accept_city(uint8_t) {
    // Repeats the test that hides the button, so a call made by another route starts nothing
    // either.
    if (world_map_city >= city_count || !world_map_offers_missions()) return 0;
    if (can_start_mission(world_map_city)) {
        came_from_briefing = 0;
        launch_mission = 1;
        return 1;
    }
    // The text goes in as an argument, not as the format, so a percent sign in it is harmless; a
    // text too long for the popup is cut short.
    std::snprintf(popup_text, sizeof popup_text, "%s", game_text(kNotOfferedText));
    popup_request = 1;
    return 1;
}

uint8_t leave_world_map(uint8_t) {
    if (came_from_briefing) {
        screen_request = REQUEST_MESSAGE;
    } else {
        reload_background = 1;
        front_end_screen = SCREEN_BARS_ONLY;
    }
    return 0;
}
