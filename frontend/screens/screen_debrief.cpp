// The debrief after a mission: the mission's reference, result, time and money above; the
// people persuaded and killed below (in a network game, the kills between the players with
// their scores); the picked city's information on the right.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/campaign_state.h"
#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_screens.h"
#include "frontend/front_end_texts.h"
#include "frontend/menu_draw_list.h"
#include "frontend/mission_tallies.h"
#include "frontend/network_setup.h"
#include "frontend/widget_set.h"
#include "gfx/screen_state.h"
#include "mission_ui/mission_frame.h"
#include "shell/players.h"
#include "shell/random.h"

int16_t player_scores[8];
int16_t team_scores[8];
static_assert(kMaxPlayers == 8);
char lost_line[kLostLineBytes];

namespace {

constexpr int32_t kLabelX = 20, kValueX = 300;
constexpr uint8_t kTableColour = 87;
constexpr int32_t kLostLines = 20;

// How far down the boxes print: the statistics box's change report reaches row 9; the people
// box's last count, and the kill table's sums under eight players, row 10.
constexpr int32_t kStatisticsRows = 9, kPeopleRows = 10;

// The step between lines is the glyph height and 4; a font too tall for the box's rows gets
// a narrower step, so that its last line still ends inside the text window, off the frame.
int32_t line_step(int32_t rows) {
    const int32_t h = get_glyph_height('A');
    const int32_t room = menu_text_window.bottom - menu_text_window.top + 1 - h;
    return std::max(1, std::min(h + 4, room / rows));
}

void open_box_text(const MenuBox& box) {
    use_font(FONT_1);
    set_menu_text_window(box.x + 4, box.y + 4, box.w - 8, box.h - 8);
}

// A text made this frame, kept in the text pool until the replay.
void print(int32_t x, int32_t y, const char* text) {
    add_menu_draw_text(x, y, copy_to_text_pool(text), 0);
}

void print_right(int32_t right, int32_t y, const char* text) {
    print(right - measure_text_width(text), y, text);
}

void print_number(int32_t x, int32_t y, int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    print(x, y, text);
}

void print_number_right(int32_t right, int32_t y, int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    print_right(right, y, text);
}

// The fixed part of a box is printed once and frozen into the background. Not in a frame
// whose screen change is still to come: that change restarts the box, which would print it a
// second time, and the money line of the second print would count from the baseline the first
// had already moved.
bool fixed_part_pending(MenuBox& box) {
    if (screen_changed && !text_entry_active) return false;
    return !(box.state & kContentFixed);
}

void freeze_fixed_part(MenuBox& box) {
    box.state |= kContentFixed;
    add_menu_draw_save(box.x, box.y, box.w, box.h);
}

void print_duration(int32_t y, uint32_t days, uint32_t hours) {
    char text[96];
    std::snprintf(text, sizeof text, "%u %s %u %s", days, game_text(days == 1 ? 625 : 626), hours,
                  game_text(hours == 1 ? 627 : 628));
    print(kValueX, y, text);
}

void print_money(int32_t y, int32_t amount) {
    char text[24];
    std::snprintf(text, sizeof text, "%d C", amount);
    print(kValueX, y, text);
}

// Line n of lost.txt; a text with fewer lines, or none, leaves the line as it was.
void read_lost_line(int32_t n) {
    std::vector<char> text;
    if (!read_text_member("textdata/lost.txt", kTextPoolBytes - 1, text)) return;
    take_lost_line(text.data(), std::strlen(text.data()), n);
}

void print_statistics_labels(const MissionStats& stats) {
    const int32_t e = line_step(kStatisticsRows);
    draw_flags = 0;
    print(kLabelX, e, game_text(611));
    print_number(kValueX, e, debrief_ref);
    print(kLabelX, 2 * e, game_text(612));
    print(kValueX, 2 * e, game_text(635 + mission_status));
    print(kLabelX, 3 * e, game_text(614));
    print_duration(3 * e, stats.last_days, stats.last_hours);
    print(kLabelX, 4 * e, game_text(615));
    print_duration(4 * e, stats.total_days, stats.total_hours);
    print(kLabelX, 6 * e, game_text(633));
    print_money(6 * e, credits - start_credits + credits_spent);
    print(kLabelX, 7 * e, game_text(632));
    print_money(7 * e, credits_spent);
    start_credits = credits;
    credits_spent = 0;
    int32_t y = 8 * e;
    if (debrief_weapon_changes || debrief_mod_changes) {
        print(kLabelX, y, game_text(631));
        y += e;
    }
    if (debrief_change_count) {
        print(kLabelX, y, game_text(537));
        read_lost_line(game_random() % kLostLines);
    }
}

int lowest_bit(uint32_t mask) {
    int n = 0;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++n;
    }
    return n;
}

void print_change_report() {
    const int32_t e = line_step(kStatisticsRows);
    int32_t y = 8 * e;
    char text[kLostLineBytes + 32];
    if (debrief_weapon_changes) {
        const int w = lowest_bit(debrief_weapon_changes);
        print(kValueX, y, game_text(player_side == 1 ? 30 + w : w));
        y += e;
    } else if (debrief_mod_changes) {
        const int m = lowest_bit(debrief_mod_changes);
        const bool top = m >= 12;
        std::snprintf(text, sizeof text, "%s %s %d", game_text(kCategoryNames[top ? 4 : m / 3]),
                      game_text(top ? 75 : 76), top ? m - 11 : m % 3 + 1);
        print(kValueX, y, text);
        y += e;
    }
    if (debrief_change_count) {
        std::snprintf(text, sizeof text, "%d: %s", debrief_change_count, lost_line);
        print(kValueX, y, text);
    }
}

void draw_single_player_people(MenuBox& box, const MissionStats& stats) {
    const int32_t e = line_step(kPeopleRows);
    constexpr int32_t kLabels[8] = {618, 619, 620, 621, 622, 623, 624, 630};
    constexpr int32_t kRows[8] = {1, 2, 3, 5, 6, 7, 9, 10};
    if (fixed_part_pending(box)) {
        draw_flags = 0;
        for (int i = 0; i < 8; ++i) print(10, kRows[i] * e, game_text(kLabels[i]));
        freeze_fixed_part(box);
    }
    const int32_t values[8] = {stats.counts[1],   stats.counts[3],  stats.counts[5],
                               stats.counts[0],   stats.counts[2],  stats.counts[4],
                               stats.agents_lost, stats.persuasions};
    for (int i = 0; i < 8; ++i) print_number(kValueX, kRows[i] * e, values[i]);
}

bool takes_part(int p) {
    return tallied_player(p);
}

int32_t column_right(int32_t c) {
    return 140 + 40 * (c - 1);
}

void score_players() {
    for (int p = 0; p < kMaxPlayers; ++p)
        if (takes_part(p) && player_teams[p] < kMaxPlayers) team_scores[player_teams[p]] = 0;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!takes_part(p)) continue;
        const int32_t score = player_score(p);
        player_scores[p] = static_cast<int16_t>(score);
        const uint8_t team = player_teams[p];
        if (team && team < kMaxPlayers)
            team_scores[team] = static_cast<int16_t>(team_scores[team] + score);
    }
}

void print_player_names() {
    const int32_t e = line_step(kPeopleRows);
    int32_t r = 1;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!takes_part(p)) continue;
        char name[kPlayerNameBytes + 1] = {};
        std::memcpy(name, player_names[p], kPlayerNameBytes);
        print_number_right(20, 2 * e + (r - 1) * e, r);
        print(25, 2 * e + (r - 1) * e, name);
        print_number_right(column_right(r), e, r);
        ++r;
    }
}

void print_kill_table() {
    const int32_t e = line_step(kPeopleRows);
    draw_colour = kTableColour;
    int32_t r = 1, columns = 0;
    int32_t sums[kMaxPlayers] = {};
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!takes_part(p)) continue;
        const int32_t y = 2 * e + (r - 1) * e;
        int32_t c = 1;
        for (int j = 0; j < kMaxPlayers; ++j) {
            if (!takes_part(j)) continue;
            draw_flags = j == p ? DRAW_ONE_COLOUR : 0;
            print_number_right(column_right(c), y, mission_stats[p].counts[j]);
            sums[c - 1] += mission_stats[p].counts[j];
            ++c;
        }
        draw_flags = DRAW_ONE_COLOUR;
        const int32_t right = column_right(c);
        print_number_right(right, y, player_scores[p]);
        const uint8_t team = player_teams[p];
        if (team && team < kMaxPlayers) {
            print(right + 1, y, "/");
            print_number(right + 1 + measure_text_width("/") + 1, y, team_scores[team]);
        }
        columns = c - 1;
        ++r;
    }
    draw_flags = DRAW_ONE_COLOUR;
    for (int32_t c = 1; c <= columns; ++c)
        print_number_right(column_right(c), 2 * e + (r - 1) * e, sums[c - 1]);
    draw_flags = 0;
}

}  // namespace

void take_lost_line(const char* text, size_t length, int32_t n) {
    const char* p = text;
    const char* end = text + length;
    for (int32_t i = 0; i < n; ++i) {
        p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!p) return;
        ++p;
    }
    size_t taken = 0;
    while (p + taken < end && p[taken] != '\r' && p[taken] != '\n') ++taken;
    taken = std::min(taken, kLostLineBytes - 1);
    std::memcpy(lost_line, p, taken);
    lost_line[taken] = 0;
}

void draw_debrief_frame() {
    FrontEndWidgets& w = widgets;
    if (shortcut_applies(w.title_box.state, true))
        finish_widgets(w.title_box, w.statistics_box, w.people_box, w.city_info_box);
    if (!draw_menu_text_box(w.title_box)) return;
    if (!draw_menu_box(w.statistics_box)) return;
    if (!draw_menu_box(w.people_box)) return;
    draw_menu_text_box(w.city_info_box);
}

uint8_t draw_debrief_statistics(MenuBox& box) {
    open_box_text(box);
    const MissionStats* stats = current_mission_stats();
    if (fixed_part_pending(box)) {
        if (stats) print_statistics_labels(*stats);
        freeze_fixed_part(box);
    }
    print_change_report();
    return 0;
}

uint8_t draw_debrief_people(MenuBox& box) {
    open_box_text(box);
    if (front_end_screen != SCREEN_NETWORK_DEBRIEF) {
        if (const MissionStats* stats = current_mission_stats())
            draw_single_player_people(box, *stats);
        return 0;
    }
    if (fixed_part_pending(box)) {
        score_players();
        draw_flags = 0;
        print_player_names();
        freeze_fixed_part(box);
    }
    print_kill_table();
    return 0;
}
