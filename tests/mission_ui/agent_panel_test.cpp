// The agent panel, scanner and ticker over the demo city's first mission: golden frames of
// fixed squad states in both screen modes, the panel's hit areas and the weapon the pointer
// picks from the strip, the menu or the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/host_services.h"
#include "gfx/game_sprite_banks.h"
#include "gfx/mouse_pointer.h"
#include "gfx/palette.h"
#include "gfx/sprite.h"
#include "gfx/sprite_banks.h"
#include "mission_ui/agent_panel.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/message_ticker.h"
#include "mission_ui/mission_frame.h"
#include "mission_ui/mission_overlays.h"
#include "mission_ui/panel_drawing.h"
#include "mission_ui/scanner.h"
#include "mission_ui/scanner_geometry.h"
#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "shell/colour_tables.h"
#include "shell/game_clock.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "sim/objectives.h"
#include "sim/weapon_table.h"
#include "tests/view/city_view_fixture.h"
#include "view/anim_frames.h"

namespace {

constexpr CityCamera kOverSquad640{0, 0, 0, 0, kCameraStartPitch, 520, 24};
constexpr CityCamera kOverSquad320{0, 0, 0, 0, kCameraStartPitch, 130, 24};
constexpr uint32_t kWeaponBit(uint8_t w) {
    return 1u << (w - 1);
}

// How light a colour of a palette (the game's own unless another is named) looks: its
// relative luminance, 0 to 1.
double luminance(uint8_t colour, const uint8_t* colours = nullptr) {
    if (colours == nullptr) colours = palette;
    constexpr double kWeights[3] = {0.2126, 0.7152, 0.0722};
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += kWeights[k] * std::pow(colours[colour * 3 + k] / 63.0, 2.2);
    return sum;
}
// How far apart two luminances read: 1 for the same, 21 for black on white.
double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

class AgentPanelTest : public CityViewTest {
  protected:
    void SetUp() override {
        CityViewTest::SetUp();
        game_flags |= GAME_FLAG_OVERLAYS;
        saved_style = panel_style;
        saved_objectives = objective_display;
    }
    void TearDown() override {
        panel_style = saved_style;
        pointer_release_x = pointer_release_y = pointer_x = pointer_y = 0;
        // The squad's blip is this fixture's own: a mission start leaves the objectives' blips
        // for the first frame's objective check to reset, so a blip left on would pulse on in
        // the scanner of the next test, which draws frames without that check.
        objective_display = saved_objectives;
        clear_scanner_blips();
        CityViewTest::TearDown();
    }

    static Player& me() { return local_player_record(); }
    static Thing& agent(int k) { return *thing_at(me().agents[k]); }

    // A hurt agent, a dead one, one with a weapon in hand and a full one; a pulsing objective
    // blip near the squad; a fixed turn and ticker.
    static void set_squad_state() {
        ASSERT_GE(agent_count, 4);
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(is_thing_index(me().agents[k]));
        Thing& hurt = agent(0);
        hurt.health = static_cast<int16_t>(hurt.max_health / 3);
        hurt.mood = -60;
        agent(1).flags |= THING_FLAG_DESTROYED;
        Thing& armed = agent(2);
        armed.weapons |=
            kWeaponBit(WEAPON_UZI) | kWeaponBit(WEAPON_ELECTRIC_MINE) | kWeaponBit(WEAPON_MINIGUN);
        armed.current_weapon = WEAPON_MINIGUN;
        armed.mood = 80;
        me().weapon_counts[0][2] = 3;  // three electric mines
        for (ObjectiveBlip& b : objective_display.blips) b.on = 0;
        objective_display.blips[0] = {1, colour_red, 32, 4, agent(3).x + (4 << 16), agent(3).z};
        objective_display.banner_text = "NO OBJECTIVE";
        ticker_x = 6;
        game_turn = 20;  // the selection marker's phase
    }

    // The screen mode with the panel bank and element table of its resolution, as the game's
    // mode switch loads them.
    static void use_panel_screen(uint16_t mode) {
        use_screen(mode);
        panel_style = -2;
        ASSERT_EQ(mode == MODE_320_200_8 ? load_person_sprites_low() : load_person_sprites_high(),
                  SPRITE_BANK_READY);
    }

    std::vector<uint8_t> panel_frame(uint16_t mode, const CityCamera& camera, int8_t style) {
        use_panel_screen(mode);
        panel_style = style;
        setup_scanner_for_level();
        set_squad_state();
        CityCamera c = camera;
        c.x = agent(3).x >> 8;
        c.z = agent(3).z >> 8;
        aim(c);
        return draw_frame();
    }

    void expect_frame(const char* name, const std::vector<uint8_t>& pixels, uint64_t hash) {
        const uint64_t h = frame_hash(pixels);
        if (h != hash) {
            const std::string file = write_picture(name, pixels);
            ADD_FAILURE() << name << ": hash 0x" << std::hex << h << ", picture " << file;
        }
    }
    int8_t saved_style = -2;
    ObjectiveDisplay saved_objectives{};
};

TEST_F(AgentPanelTest, GoldenFramesOfTheSquadInBothModes) {
    struct Case {
        const char* name;
        uint16_t mode;
        int8_t style;
        CityCamera camera;
        uint64_t hash;
    };
    const Case cases[] = {
        {"panel-640", MODE_640_480_8, -2, kOverSquad640, 0x0bff444c52c11fb7},
        {"panel-320", MODE_320_200_8, -2, kOverSquad320, 0x80a45987dba0e9c7},
        {"panel-translucent-640", MODE_640_480_8, -1, kOverSquad640, 0x75caffe2ecd7a21d},
        {"panel-opaque-320", MODE_320_200_8, 0, kOverSquad320, 0xf01b9769f06e2515},
    };
    for (const Case& c : cases) {
        expect_frame(c.name, panel_frame(c.mode, c.camera, c.style), c.hash);
    }
}

TEST_F(AgentPanelTest, SlotsAndMoodBarsAreHitStrictlyInside) {
    struct Case {
        PanelResolution resolution;
        int32_t x, y;
        int kind;  // 0: nothing
        int agent;
    };
    const Case cases[] = {
        {PANEL_LOW_RESOLUTION, 1, 1, PANEL_AGENT_SLOT, 0},
        {PANEL_LOW_RESOLUTION, 0, 1, 0, 0},  // on the edge
                                             // Slots overlap; the first in the table wins.
        {PANEL_LOW_RESOLUTION, 147, 5, PANEL_AGENT_SLOT, 0},
        {PANEL_LOW_RESOLUTION, 160, 5, PANEL_AGENT_SLOT, 1},
        {PANEL_HIGH_RESOLUTION, 160, 5, PANEL_AGENT_SLOT, 1},
        {PANEL_HIGH_RESOLUTION, 470, 27, PANEL_AGENT_SLOT, 3},
        {PANEL_HIGH_RESOLUTION, 470, 28, 0, 0},
    };
    for (const Case& c : cases) {
        select_panel_elements(c.resolution);
        const PanelElement* e = panel_element_at(c.x, c.y);
        if (c.kind == 0) {
            EXPECT_EQ(e, nullptr) << c.x << "," << c.y;
        } else {
            ASSERT_NE(e, nullptr) << c.x << "," << c.y;
            EXPECT_EQ(e->kind, c.kind);
            EXPECT_EQ(e->agent, c.agent);
        }
    }
    select_panel_elements(PANEL_LOW_RESOLUTION);
}

TEST_F(AgentPanelTest, AReleaseOverTheStripPicksThatSlotsWeapon) {
    use_panel_screen(MODE_320_200_8);
    set_squad_state();
    agent(0).current_weapon = WEAPON_UZI;
    agent(0).weapons |= kWeaponBit(WEAPON_UZI);
    current_agent = 0;
    me().panel_mode[0] = 0;
    // (40, 16) on the small screen is (80, 32) on the 640 scale: slot 0's strip entry.
    pointer_release_x = 40, pointer_release_y = 16;
    right_button = 0;
    EXPECT_EQ(draw_weapon_panel(), 0);  // the strip is not the menu
    EXPECT_EQ(me().panel_bytes[0], WEAPON_UZI);
    pointer_release_x = 300, pointer_release_y = 150;
    draw_weapon_panel();
    EXPECT_EQ(me().panel_bytes[0], 0);
}

TEST_F(AgentPanelTest, TheMenuLeavesOutTheStripWeaponAndTheShield) {
    use_panel_screen(MODE_640_480_8);
    set_squad_state();
    Thing& a = agent(2);
    a.weapons = kWeaponBit(WEAPON_UZI) | kWeaponBit(WEAPON_ELECTRIC_MINE) |
                kWeaponBit(WEAPON_MINIGUN) | kWeaponBit(WEAPON_ENERGY_SHIELD);
    current_agent = 0;
    me().panel_mode[0] = 3;  // slot 2's menu
    // Entry 0 holds the lowest carried weapon that is neither in hand nor the shield: the uzi.
    const int32_t c0 = 158 * 2 + 42;
    pointer_release_x = c0 + 20, pointer_release_y = 60;
    EXPECT_EQ(draw_weapon_panel(), 1);
    EXPECT_EQ(me().panel_bytes[0], WEAPON_UZI);
    // Entry 1: the electric mine.
    pointer_release_x = c0 + 20, pointer_release_y = 80;
    EXPECT_EQ(draw_weapon_panel(), 1);
    EXPECT_EQ(me().panel_bytes[0], WEAPON_ELECTRIC_MINE);
    // No third entry: the minigun is in the strip, the shield never listed.
    pointer_release_x = c0 + 20, pointer_release_y = 108;
    EXPECT_EQ(draw_weapon_panel(), 0);
    me().panel_mode[0] = 0;
}

TEST_F(AgentPanelTest, TheOpaqueListStartsSoTheWeaponInHandIsShown) {
    use_panel_screen(MODE_640_480_8);
    panel_style = 0;
    set_squad_state();
    Thing& a = *thing_at(panel_selected_agent());
    a.weapons = 0;
    const uint8_t seven[] = {1, 2, 3, 4, 5, 6, 7};
    for (uint8_t w : seven) a.weapons |= kWeaponBit(w);
    struct Case {
        uint8_t in_hand;
        uint8_t first_row_weapon;
    };
    for (const Case c : {Case{5, 1}, Case{6, 2}}) {
        a.current_weapon = c.in_hand;
        pointer_release_x = 30, pointer_release_y = 40;  // the list's first row
        EXPECT_EQ(draw_weapon_panel(), 1);
        EXPECT_EQ(me().panel_bytes[current_agent & 3], c.first_row_weapon);
    }
}

// Where the end banner's letters and their shadows fall in a frame of the wave: the banner
// drawn over an empty screen, with a shadow colour of its own.
struct BannerPlaces {
    std::vector<bool> letter, shadow;
};
BannerPlaces place_banner(uint32_t turn) {
    // Two colours the banner's wave never takes, one for the empty screen, one for the shadow.
    std::vector<uint8_t> unused;
    for (int c = 0; c < 256 && unused.size() < 2; ++c) {
        bool in_wave = false;
        for (int row = 32; row <= 48; ++row)
            in_wave = in_wave || shade_table[row * 256 + scanner_ground_colour] == c;
        if (!in_wave) unused.push_back(static_cast<uint8_t>(c));
    }
    const size_t size = static_cast<size_t>(screen_width) * screen_height;
    std::memset(back_buffer, unused[0], size);
    const uint8_t black = colour_black;
    colour_black = unused[1];
    game_turn = turn;
    mission_start_ticks = static_cast<int32_t>(get_ticks());
    run_end_banner();
    colour_black = black;
    BannerPlaces places{std::vector<bool>(size), std::vector<bool>(size)};
    for (size_t at = 0; at < size; ++at) {
        places.shadow[at] = back_buffer[at] == unused[1];
        places.letter[at] = back_buffer[at] != unused[0] && back_buffer[at] != unused[1];
    }
    return places;
}

// The end banner is drawn in the shades of the scanner's ground colour, a wave of them running
// along the text, with a black shadow, over whatever the view shows. In the demo's colours
// every letter, at every point of the wave, stands out from its shadow and from the dark city
// behind the banner (the middle of the city's brightness round the text).
TEST_F(AgentPanelTest, EveryLetterOfTheEndBannerReadsOverTheCityThroughTheWholeWave) {
    for (const uint16_t mode : {MODE_640_480_8, MODE_320_200_8}) {
        SCOPED_TRACE(mode);
        const std::vector<uint8_t> city =
            panel_frame(mode, mode == MODE_320_200_8 ? kOverSquad320 : kOverSquad640, -2);
        mission_status = 1;
        double weakest_on_city = 99, weakest_on_shadow = 99;
        for (uint32_t turn = 0; turn < 16; ++turn) {  // the wave's sixteen phases
            const BannerPlaces places = place_banner(turn);
            std::memcpy(back_buffer, city.data(), city.size());
            game_turn = turn;
            mission_start_ticks = static_cast<int32_t>(get_ticks());
            run_end_banner();
            std::vector<double> letters, behind;
            int32_t top = screen_height, bottom = -1, left = screen_width, right = -1;
            for (int32_t y = 0; y < screen_height; ++y) {
                for (int32_t x = 0; x < screen_width; ++x) {
                    const auto at = static_cast<size_t>(y * screen_width + x);
                    if (!places.letter[at] && !places.shadow[at]) continue;
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                    if (places.letter[at]) letters.push_back(luminance(back_buffer[at]));
                }
            }
            ASSERT_FALSE(letters.empty()) << "no banner drawn";
            for (int32_t y = top; y <= bottom; ++y)
                for (int32_t x = left; x <= right; ++x) {
                    const auto at = static_cast<size_t>(y * screen_width + x);
                    if (!places.letter[at] && !places.shadow[at])
                        behind.push_back(luminance(city[at]));
                }
            const double dark_city = median(behind), shadow = luminance(colour_black);
            for (const double letter : letters) {
                weakest_on_city = std::min(weakest_on_city, contrast(letter, dark_city));
                weakest_on_shadow = std::min(weakest_on_shadow, contrast(letter, shadow));
            }
        }
        mission_status = 0;
        EXPECT_GE(weakest_on_city, 3.0) << "the weakest letter over the city";
        EXPECT_GE(weakest_on_shadow, 3.0) << "the weakest letter over its shadow";
    }
}

// The end banner is written under the row of agent slots, right of the column down the left
// edge: none of its letters or their shadows falls on a piece of the panel, on either screen.
TEST_F(AgentPanelTest, TheEndBannerLeavesThePanelsPiecesUncovered) {
    for (const uint16_t mode : {MODE_640_480_8, MODE_320_200_8}) {
        SCOPED_TRACE(mode);
        panel_frame(mode, mode == MODE_320_200_8 ? kOverSquad320 : kOverSquad640, -2);
        mission_status = 1;
        const BannerPlaces places = place_banner(0);
        mission_status = 0;
        const int32_t shift = mode == MODE_320_200_8 ? 1 : 0;
        for (const PanelElement* e = panel_elements; e->y >= 0; ++e) {
            const Sprite* s = panel_sprite(e->sprite);
            if (s == nullptr) continue;
            const int32_t left = e->x >> shift, top = e->y >> shift;
            int32_t covered = 0;
            for (int32_t y = top; y < std::min(top + s->height, screen_height); ++y)
                for (int32_t x = left; x < std::min(left + s->width, screen_width); ++x) {
                    const auto at = static_cast<size_t>(y * screen_width + x);
                    covered += places.letter[at] || places.shadow[at];
                }
            EXPECT_EQ(covered, 0) << "panel piece of kind " << int{e->kind} << " at " << left << ","
                                  << top << ", " << int{s->width} << " x " << int{s->height};
        }
    }
}

// The ticker under the scanner writes its text in a shade of the scanner's ground colour over a
// strip of that colour which lets the city through. In the demo's colours every letter stands
// out from the strip round it, over the city of the squad's first frame, on both screens.
TEST_F(AgentPanelTest, TheTickersLettersStandOutFromItsStrip) {
    for (const uint16_t mode : {MODE_640_480_8, MODE_320_200_8}) {
        SCOPED_TRACE(mode);
        const CityCamera camera = mode == MODE_320_200_8 ? kOverSquad320 : kOverSquad640;
        panel_frame(mode, camera, -2);
        const bool low = mode == MODE_320_200_8;
        const int32_t top = low ? 191 : 462, width = low ? 67 : 132, rows = low ? 9 : 18;
        const size_t size = static_cast<size_t>(screen_width) * screen_height;
        // The ticker as the frame draws it, over a black and over a white screen: the strip
        // takes on what lies under it, the letters do not.
        const auto over = [&](uint8_t under) {
            std::memset(back_buffer, under, size);
            ticker_x = 6;
            draw_message_ticker(0, top, width);
            return std::vector<uint8_t>(back_buffer, back_buffer + size);
        };
        const std::vector<uint8_t> on_black = over(colour_black), on_white = over(colour_white);
        const std::vector<uint8_t> frame = panel_frame(mode, camera, -2);
        const auto at = [](int32_t x, int32_t y) {
            return static_cast<size_t>(y * screen_width + x);
        };
        const auto letter = [&](int32_t x, int32_t y) {
            return on_black[at(x, y)] == on_white[at(x, y)];
        };
        double weakest = 99;
        int letters = 0;
        for (int32_t y = top; y < top + rows; ++y) {
            for (int32_t x = 1; x < width - 1; ++x) {
                if (!letter(x, y)) continue;
                ++letters;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t nx = x + dx, ny = y + dy;
                        if (ny < top || ny >= top + rows || letter(nx, ny)) continue;
                        weakest = std::min(weakest, contrast(luminance(frame[at(x, y)]),
                                                             luminance(frame[at(nx, ny)])));
                    }
            }
        }
        ASSERT_GT(letters, 20) << "no ticker text drawn";
        ASSERT_LT(letters, width * rows / 2) << "the strip does not take on the city";
        EXPECT_GE(weakest, 3.0) << "the weakest letter pixel next to the strip";
    }
}

// The median luminance of the scanner's window in the frame just drawn.
double scanner_ground() {
    std::vector<double> window;
    for (int32_t y = scanner_top; y <= scanner_bottom; ++y)
        for (int32_t x = scanner_left; x <= scanner_left + scanner_row_ends[y - scanner_top]; ++x)
            window.push_back(luminance(back_buffer[y * screen_width + x]));
    return median(window);
}

// A place to reach is marked on the scanner by a blip in the shades of red (three dots that
// circle it, head and trail); on the demo's dark scanner ground the head and the first trail
// dot stand out clearly, and the last, the trail's fading end, still apart from the ground.
TEST_F(AgentPanelTest, TheObjectivesRedMarksStandOutOnTheScannersGround) {
    for (const uint16_t mode : {MODE_640_480_8, MODE_320_200_8}) {
        SCOPED_TRACE(mode);
        panel_frame(mode, mode == MODE_320_200_8 ? kOverSquad320 : kOverSquad640, -2);
        const double ground = scanner_ground();
        for (const auto& [row, least] : {std::pair{32, 3.0}, std::pair{24, 3.0}, {16, 1.5}}) {
            const double mark = luminance(shade_table[row * 256 + colour_red]);
            EXPECT_GE(contrast(mark, ground), least) << "shade row " << row << " of red";
        }
    }
}

// The ring that flashes out of a place to reach is drawn in red's shade row 62 - 2 x its phase,
// and it grows so fast that it is inside the scanner's window only while that row is 62 down
// to 50: on the demo's dark scanner ground those light rows of red stand out as the three
// dots do.
TEST_F(AgentPanelTest, TheObjectivesRingStandsOutOnTheScannersGround) {
    for (const uint16_t mode : {MODE_640_480_8, MODE_320_200_8}) {
        SCOPED_TRACE(mode);
        panel_frame(mode, mode == MODE_320_200_8 ? kOverSquad320 : kOverSquad640, -2);
        const double ground = scanner_ground();
        for (int row = 62; row >= 50; row -= 2) {
            const double ring = luminance(shade_table[row * 256 + colour_red]);
            EXPECT_GE(contrast(ring, ground), 2.0) << "shade row " << row << " of red";
        }
    }
}

// A person of the city, not of the squad, that the scanner shows inside its window.
const Thing* bystander_on_scanner() {
    const ScannerGeometry g = scanner_geometry();
    const Thing* found = nullptr;
    for_each_used_thing([&](Thing* t, int32_t) {
        int32_t column = 0, row = 0;
        if (t->type != THING_TYPE_PERSON || (t->flags & THING_FLAG_PLAYER_AGENT) ||
            (t->flags & THING_FLAG_DESTROYED) || !scanner_project(g, t->x, t->z, &column, &row) ||
            column < 4 || row < 4 || row > g.half_height * 2 - 4 ||
            column > scanner_row_ends[row] - 4)
            return true;
        found = t;
        return false;
    });
    return found;
}

// How each mark of the objective stands out from what is drawn round it. The marks are the
// pixels a frame with the objective's blip and a group to kill differs in from the same frame
// without them; for each, the weakest contrast to the pixels next to it that are not marks.
std::vector<double> weakest_contrasts(const std::vector<uint8_t>& with,
                                      const std::vector<uint8_t>& without, const uint8_t* colours) {
    const auto at = [](int32_t x, int32_t y) { return static_cast<size_t>(y * screen_width + x); };
    const auto inside = [](int32_t x, int32_t y) {
        return y >= scanner_top && y <= scanner_bottom && x >= scanner_left &&
               x <= scanner_left + scanner_row_ends[y - scanner_top];
    };
    std::vector<double> weakest;
    for (int32_t y = scanner_top; y <= scanner_bottom; ++y) {
        for (int32_t x = scanner_left; inside(x, y); ++x) {
            if (with[at(x, y)] == without[at(x, y)]) continue;
            double least = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t nx = x + dx, ny = y + dy;
                    if (!inside(nx, ny) || with[at(nx, ny)] != without[at(nx, ny)]) continue;
                    const double c = contrast(luminance(with[at(x, y)], colours),
                                              luminance(with[at(nx, ny)], colours));
                    least = least == 0 ? c : std::min(least, c);
                }
            if (least != 0) weakest.push_back(least);
        }
    }
    return weakest;
}

// The objective's marks on the scanner (the blip's three circling dots and its ring, the
// markers round a group to kill) stand out from the pixels round them, in the scanner's ground
// of the demo's colours and in the thermal view's colours, on both screens.
TEST_F(AgentPanelTest, TheObjectivesMarksStandOutFromWhatIsDrawnRoundThem) {
    const std::vector<uint8_t> thermal = demo_file("qdata/pal3.dat");
    ASSERT_EQ(thermal.size(), 768u);
    for (const uint16_t mode : {MODE_640_480_8, MODE_320_200_8}) {
        SCOPED_TRACE(mode);
        const CityCamera camera = mode == MODE_320_200_8 ? kOverSquad320 : kOverSquad640;
        clear_scanner_blips();
        panel_frame(mode, camera, -2);
        const Thing* target = bystander_on_scanner();
        ASSERT_NE(target, nullptr);
        std::vector<double> normal, heat;
        // Frames in each phase of the blip's circling dots and ring, a group marked in each.
        for (uint32_t turn = 8; turn <= 64; turn += 8) {
            const auto frame = [&](bool marked) {
                panel_frame(mode, camera, -2);
                clear_scanner_blips();
                for (ObjectiveBlip& b : objective_display.blips) b.on = 0;
                objective_display.blips[0] = {marked, colour_red, 32, 4, target->x, target->z};
                objective_display.highlighted_groups[0][0] = target->effective_group;
                objective_display.highlighted_groups[0][1] = colour_red;
                objective_display.highlighted_count = marked ? 1 : 0;
                std::vector<uint8_t> pixels;
                for (uint32_t k = 0; k <= turn / 8; ++k) {  // the ring grows
                    game_turn = turn;
                    pixels = draw_frame();
                }
                objective_display.highlighted_count = 0;
                return pixels;
            };
            const std::vector<uint8_t> without = frame(false), with = frame(true);
            for (double c : weakest_contrasts(with, without, palette)) normal.push_back(c);
            for (double c : weakest_contrasts(with, without, thermal.data())) heat.push_back(c);
        }
        ASSERT_GT(normal.size(), 20u);
        std::vector<double> sorted_normal = normal, sorted_heat = heat;
        std::sort(sorted_normal.begin(), sorted_normal.end());
        std::sort(sorted_heat.begin(), sorted_heat.end());
        const auto tenth = [](const std::vector<double>& v) { return v[v.size() / 10]; };
        // The median mark and the weakest tenth of them, in each view's colours.
        EXPECT_GE(median(normal), 3.5);
        EXPECT_GE(tenth(sorted_normal), 2.0);
        EXPECT_GE(median(heat), 3.5) << "in the thermal view";
        EXPECT_GE(tenth(sorted_heat), 1.5) << "in the thermal view";
    }
}

// Every colour a sprite's pixels are drawn in.
void add_sprite_colours(const Sprite* s, std::set<uint8_t>& colours) {
    const uint8_t* code = s && !sprite_is_empty(*s) ? sprite_pixels(*s) : nullptr;
    if (!code) return;
    for (int row = 0; row < s->height; ++row) {
        for (int8_t c; (c = static_cast<int8_t>(*code++)) != 0;) {
            if (c < 0) continue;
            colours.insert(code, code + c);
            code += c;
        }
    }
}

// Every colour the frames of an animation are drawn in, along its chain of frames.
std::set<uint8_t> animation_colours(uint32_t animation) {
    std::set<uint8_t> colours, seen;
    for (uint32_t frame = anim_start(animation); frame != 0 && seen.insert(frame).second;) {
        for_each_frame_element(frame, [&](const AnimElement& e) {
            add_sprite_colours(anim_element_sprite(e), colours);
            return true;
        });
        AnimFrame f;
        frame = read_anim_frame(frame, f) ? f.next : 0;
    }
    return colours;
}

// The thermal view recolours the world by its warmth, but not the marks: every colour the
// scanner and the view's markers tell things apart by keeps in the demo's thermal colours
// (qdata/pal3.dat) the colour it has in the normal view, so that a mark means the same in both
// views and the marks that differ in one differ in the other. The scanner: the people of every
// kind, the persuaded, vehicles and mines, the items on the ground, the objective's colours and
// the network players' own; the view: the agents' markers in both colour sets and screen modes,
// the marker of a move order, the brackets round a target and a vehicle, the aim's brackets and
// the health columns.
TEST_F(AgentPanelTest, TheMarksKeepTheirColoursInTheThermalView) {
    panel_frame(MODE_640_480_8, kOverSquad640, -2);
    // The mission's own colours, as the thermal view's end reads them again, and the thermal ones.
    const std::vector<uint8_t> normal =
        demo_file("qdata/pal" + std::to_string(palette_number) + ".dat");
    const std::vector<uint8_t> thermal = demo_file("qdata/pal3.dat");
    ASSERT_EQ(normal.size(), 768u);
    ASSERT_EQ(thermal.size(), 768u);
    struct Mark {
        std::string what;
        uint8_t colour;
    };
    std::vector<Mark> marks = {
        {"a vehicle or a mine on the scanner", kScannerVehicleColour},
        {"a persuaded person on the scanner, an item on the ground", colour_yellow},
        {"a weapon on the ground", colour_light_grey},
        {"the objective's red, an aim on its target, a low health", colour_red},
        {"the objective's white, the signal and the arrow", colour_white},
        {"the objective's green", colour_green},
        {"an aim not yet on its target, the health column", colour_blue},
        {"a network player's magenta", colour_magenta},
        {"a network player's cyan", colour_cyan},
        {"a network player's grey", colour_grey},
        {"a network player's black", colour_black},
        {"the wide marker of a move order", kWideOrderMarkerColour},
    };
    for (int kind = 1; kind < kScannerPersonKinds; ++kind)
        if (scanner_person_colours[kind])
            marks.push_back({"a person of kind " + std::to_string(kind) + " on the scanner",
                             scanner_person_colours[kind]});
    const auto add_colours = [&](const std::string& what, const std::set<uint8_t>& colours) {
        EXPECT_FALSE(colours.empty()) << what;
        for (uint8_t c : colours) marks.push_back({what, c});
    };
    for (uint32_t k = 0; k < kAgentMarkerAnimationCount; ++k)
        add_colours("agent marker animation " + std::to_string(kAgentMarkerAnimations + k),
                    animation_colours(kAgentMarkerAnimations + k));
    add_colours("the marker of a move order", animation_colours(kOrderMarkerAnimation));
    for (int32_t record : {78, 79, 80, 81, 84, 85, 86, 87}) {
        std::set<uint8_t> colours;
        add_sprite_colours(bank_sprite(people_sprites, people_sprites_end, record), colours);
        add_colours("the brackets' sprite " + std::to_string(record), colours);
    }
    const auto rgb = [](const std::vector<uint8_t>& p, uint8_t c) {
        return std::vector<uint8_t>(p.begin() + c * 3, p.begin() + c * 3 + 3);
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.what + ", colour " + std::to_string(m.colour));
        EXPECT_EQ(rgb(thermal, m.colour), rgb(normal, m.colour));
        for (const Mark& other : marks) {
            if (rgb(normal, m.colour) == rgb(normal, other.colour)) continue;
            EXPECT_NE(rgb(thermal, m.colour), rgb(thermal, other.colour)) << other.what;
        }
    }
}

}  // namespace
