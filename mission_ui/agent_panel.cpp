/*
 * Draws the mission panel from a table of fixed elements plus live gauges, and answers pointer
 * tests against the same table. The small and the large screen each have a table; panel_elements
 * points at the one in use, and a walk of it stops at a negative y. In each frame
 * set_element_sprites first writes the medikit and shield sprites into the current table, then
 * draw_elements walks it, and the gauges, scanner and ticker follow on top. The tables are thus
 * shared, changing state, and some code reaches into them by fixed index, so the order of their
 * rows matters.
 */
#include "mission_ui/agent_panel.h"

#include <algorithm>
#include <iterator>

#include "gfx/game_sprite_banks.h"
#include "gfx/screen_state.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/input_channels.h"
#include "mission_ui/message_ticker.h"
#include "mission_ui/mission_camera.h"
#include "mission_ui/overlay_drawing.h"
#include "mission_ui/panel_blitters.h"
#include "mission_ui/panel_drawing.h"
#include "mission_ui/scanner.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/ground_height.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/weapon_table.h"
#include "view/camera.h"
#include "view/camera_pointer.h"

namespace {

constexpr int16_t kEnd = -1;

// Elements 8 .. 11 are the medikits and 16 (and 17 on the large screen) the shield button,
// whose sprites follow the agents every frame.
PanelElement low_elements[] = {
    {0, 0, 1, 75, 16, 0, PANEL_AGENT_SLOT},
    {146, 0, 3, 81, 14, 1, PANEL_AGENT_SLOT},
    {304, 0, 4, 81, 14, 2, PANEL_AGENT_SLOT},
    {462, 0, 5, 81, 14, 3, PANEL_AGENT_SLOT},
    {44, 10, 0, 44, 5, 0, PANEL_MOOD_BAR},
    {202, 10, 0, 44, 5, 1, PANEL_MOOD_BAR},
    {360, 10, 0, 44, 5, 2, PANEL_MOOD_BAR},
    {518, 10, 0, 44, 5, 3, PANEL_MOOD_BAR},
    {30, 24, 95, 0, 0, 0, PANEL_MEDIKIT},
    {188, 24, 95, 0, 0, 1, PANEL_MEDIKIT},
    {346, 24, 95, 0, 0, 2, PANEL_MEDIKIT},
    {504, 24, 95, 0, 0, 3, PANEL_MEDIKIT},
    {58, 24, 12, 0, 0, 0, PANEL_WEAPON_BOX},
    {216, 24, 12, 0, 0, 1, PANEL_WEAPON_BOX},
    {374, 24, 12, 0, 0, 2, PANEL_WEAPON_BOX},
    {532, 24, 12, 0, 0, 3, PANEL_WEAPON_BOX},
    {0, 38, 10, 0, 0, 0, PANEL_SHIELD_BUTTON},
    {0, 178, 11, 0, 0, 0, PANEL_SCANNER_FRAME},
    {0, kEnd, 0, 0, 0, 0, 0},
};
PanelElement high_elements[] = {
    {0, 0, 1, 75, 16, 0, PANEL_AGENT_SLOT},     {145, 0, 3, 81, 14, 1, PANEL_AGENT_SLOT},
    {302, 0, 4, 81, 14, 2, PANEL_AGENT_SLOT},   {459, 0, 5, 81, 14, 3, PANEL_AGENT_SLOT},
    {44, 10, 0, 44, 5, 0, PANEL_MOOD_BAR},      {202, 10, 0, 44, 5, 1, PANEL_MOOD_BAR},
    {360, 10, 0, 44, 5, 2, PANEL_MOOD_BAR},     {518, 10, 0, 44, 5, 3, PANEL_MOOD_BAR},
    {30, 25, 95, 0, 0, 0, PANEL_MEDIKIT},       {187, 25, 95, 0, 0, 1, PANEL_MEDIKIT},
    {344, 25, 95, 0, 0, 2, PANEL_MEDIKIT},      {501, 25, 95, 0, 0, 3, PANEL_MEDIKIT},
    {57, 25, 12, 0, 0, 0, PANEL_WEAPON_BOX},    {214, 25, 12, 0, 0, 1, PANEL_WEAPON_BOX},
    {371, 25, 12, 0, 0, 2, PANEL_WEAPON_BOX},   {528, 25, 12, 0, 0, 3, PANEL_WEAPON_BOX},
    {0, 37, 10, 0, 0, 0, PANEL_SHIELD_BUTTON},  {0, 191, 105, 0, 0, 0, PANEL_SHIELD_BUTTON},
    {0, 267, 11, 0, 0, 0, PANEL_SCANNER_FRAME}, {0, kEnd, 0, 0, 0, 0, 0},
};

// Row numbers that hold in both tables. Moving a row means changing these, and also the 4 + k by
// which draw_agent_gauges finds the mood bars.
constexpr int kFirstMedikit = 8, kShieldButton = 16;
constexpr int16_t kMedikitEmpty = 95, kMedikitFull = 96;
constexpr int16_t kShieldOff = 10, kShieldOn = 99, kShieldLowerOff = 105, kShieldLowerOn = 106;
// The marker is the first of four consecutive sprites, 6 to 9, one per agent slot.
constexpr int16_t kSelectionMarker = 6, kThermalIcon = 91;

// The control word is put together from two bytes, low byte first, so it needs no alignment inside
// the player record.
bool mouse_drives_channel_0() {
    const uint8_t* word = local_player_record().agent_controls[0] + kAgentControlWordByte;
    return ((word[0] | (word[1] << 8)) & kDeviceMask) == kDeviceMouse;
}

// Writes into the current table only, so it must run before draw_elements in the same frame.
// Medikit rows at or beyond agent_count keep their old sprite, which does no harm because
// draw_element skips them.
void set_element_sprites() {
    for (int a = 0; a < agent_count && a < kAgentSlots; ++a) {
        const Thing* t = panel_agent(local_player_record().agents[a]);
        // Weapon number n owns bit n - 1 of the mask, hence the - 1 in both shifts. Either kind of
        // medikit lights the button.
        const bool medikit =
            t && (t->weapons & ((1u << (WEAPON_MEDI_1 - 1)) | (1u << (WEAPON_MEDI_2 - 1))));
        panel_elements[kFirstMedikit + a].sprite = medikit ? kMedikitFull : kMedikitEmpty;
    }
    const Thing* first = panel_agent(local_player_record().controlled_agents[0]);
    const bool recharging = first && (first->flags & THING_FLAG_SHIELD_RECHARGE);
    panel_elements[kShieldButton].sprite = recharging ? kShieldOn : kShieldOff;
    // Only the large table has a second shield row. In the small one the row after the shield
    // button is the scanner frame, whose sprite this would overwrite.
    if (panel_elements == high_elements)
        panel_elements[kShieldButton + 1].sprite = recharging ? kShieldLowerOn : kShieldLowerOff;
}

void draw_element(const PanelElement& e) {
    const int32_t x = panel_scaled(e.x), y = panel_scaled(e.y);
    // The shield buttons and the scanner frame belong to no agent, so they are drawn before the
    // checks that can drop an element.
    if (e.kind == PANEL_SHIELD_BUTTON || e.kind == PANEL_SCANNER_FRAME) {
        draw_panel_style_sprite(e.sprite, x, y);
        return;
    }
    const int a = e.agent;
    const Thing* t = a < kAgentSlots ? panel_agent(local_player_record().agents[a]) : nullptr;
    if (e.kind == PANEL_WEAPON_BOX && t) {
        // With no weapon in hand the player's stored weapon byte for that slot is used, so the
        // reload blink covers that weapon too.
        const uint8_t w =
            t->current_weapon ? t->current_weapon : local_player_record().agent_weapon_bytes[a];
        if (reload_blinks_off(a, w)) return;
    }
    if (a >= agent_count || !t || (t->flags & THING_FLAG_DESTROYED)) return;
    // With controller_agents non-zero the element is drawn plainly: the empty weapon box stays
    // visible and no protector highlight is applied.
    if (local_player_record().controller_agents != 0) {
        draw_panel_style_sprite(e.sprite, x, y);
        return;
    }
    if (e.kind == PANEL_WEAPON_BOX && !t->current_weapon &&
        !local_player_record().agent_weapon_bytes[a])
        return;
    // Highlights every element of a protecting agent that reaches this point: slot, medikit and
    // weapon box alike.
    if (agent_protects(*t))
        draw_highlighted_sprite(e.sprite, x, y);
    else
        draw_panel_style_sprite(e.sprite, x, y);
}

void draw_elements() {
    for (const PanelElement* e = panel_elements; e->y >= 0; ++e) {
        // The mood bars have sprite 0: their rows serve hit tests and positions, and
        // draw_agent_gauges paints them.
        if (e->sprite == 0) continue;
        // Reset for each element, so that flags left by an earlier drawing cannot affect the next
        // sprite.
        draw_flags = 0;
        draw_element(*e);
    }
}

void draw_selection_marker() {
    // Bit 2 of the turn counter makes the marker blink: four turns hidden, four turns shown.
    if (!(game_turn & 4)) return;
    const Thing* t = panel_agent(panel_selected_agent());
    if (!t || (t->flags & THING_FLAG_DESTROYED) || (t->flags2 & THING_FLAG2_RUN_COMMANDS)) return;
    // The low two bits of comcur give the slot, which keeps the index inside both four-entry
    // position tables.
    const int s = t->comcur & 3;
    static constexpr int32_t kLowX[4] = {4, 154, 308, 472}, kHighX[4] = {4, 153, 306, 469};
    if (low_screen())
        draw_panel_style_sprite(kSelectionMarker + s, kLowX[s] >> 1, 1);
    else
        draw_panel_style_sprite(kSelectionMarker + s, kHighX[s], 2);
}

void draw_pointer_ground_box() {
    if (!(game_flags & GAME_FLAG_POINTER_GROUND_BOX) || !mouse_drives_channel_0() ||
        replay_mode == 2)
        return;
    draw_centred_world_box(pointer_world_x, ground_height_at(pointer_world_x, pointer_world_z) >> 5,
                           pointer_world_z, 64, 64, colour_red);
}

void draw_energy_of_selected() {
    const Thing* t = panel_agent(panel_selected_agent());
    if (!t) return;
    // Below 50 the column turns red on odd turns and white on even ones, so low energy flashes.
    const uint8_t colour = t->weapon_energy < 50 && (game_turn & 1) ? colour_red : colour_white;
    draw_energy_column(3, 30, 4, low_screen() ? 54 : 99, t->weapon_energy, t->weapon_energy_max,
                       colour);
}

// False when an agent slot holds no player agent: the panel stops there for this frame.
bool draw_agent_gauges() {
    for (int k = 0; k < agent_count && k < kAgentSlots; ++k) {
        const Thing* t = panel_agent(local_player_record().agents[k]);
        if (!t || !(t->flags & THING_FLAG_PLAYER_AGENT)) return false;
        // A destroyed agent leaves a gap, but the slots after it are still drawn.
        if (t->flags & THING_FLAG_DESTROYED) continue;
        // Slots lie 79 apart on the small screen's scale: slot 2 starts at 79 * 2 + 27 = 185.
        const int32_t bx = 79 * k + 27;
        const int32_t maximum = t->max_health;
        // Health above the maximum is shown as a full white bar with the excess in red over it.
        // With a maximum of 1000 and health of 1300, red covers 300 of 1000. The red bar must come
        // second or the white one would hide it.
        if (t->health > maximum) {
            draw_slanted_bar(bx, 2, 44, 2, maximum, maximum, colour_white, false);
            draw_slanted_bar(bx, 2, 44, 2, t->health - maximum, maximum, colour_red, false);
        } else {
            draw_slanted_bar(bx, 2, 44, 2, t->health, maximum, colour_white, false);
        }
        // The textured shield bar shares the health bar's place and is drawn after it. Its full
        // scale is a fixed 1024, whatever the agent's maximum health.
        draw_slanted_bar(bx, 2, 44, 2, t->shield, 1024, colour_white, true);
        // Rows 4 to 7 are the mood bars. Their 640-scale x is halved for the gauge functions: slot
        // 1 gives 202 / 2 = 101.
        const int32_t mx = panel_elements[4 + k].x >> 1;
        draw_mood_bar(mx, 6, 44, 3, t->mood);
        draw_mood_reserve_ticks(mx, 6, 44, 2, t->reserve, t->reserve_max);
        // The needle takes the 640 scale, so this is not halved. Slot 1 gives 292 on the small
        // screen and 291 on the large one.
        const int32_t n = (low_screen() ? 158 : 157) * k + 134;
        draw_energy_needle(n, 18, t->weapon_energy, t->weapon_energy_max);
    }
    return true;
}

void draw_scanner_and_ticker() {
    scanner_centre_x = camera_x >> 7;
    scanner_centre_z = camera_z >> 7;
    // The shift and mask reduce the camera angle to 0 to 2047, and the subtraction reverses its
    // direction. An angle of 3200 becomes 100 and then 1947.
    scanner_angle = 2047 - ((camera_angle >> 5) & 2047);
    draw_scanner();
    const bool low = low_screen();
    const int32_t y = low ? 191 : 462;
    if (network_game) {
        // The network text must be built before the ticker is drawn, or this frame would show the
        // previous text.
        build_network_ticker_text();
        draw_message_ticker(0, y, screen_width);
    } else {
        draw_message_ticker(0, y, low ? 67 : 132);
    }
}

}  // namespace

// Starts on the small screen's table, so the pointer is valid even before select_panel_elements is
// called.
PanelElement* panel_elements = low_elements;

void select_panel_elements(PanelResolution resolution) {
    panel_elements = resolution == PANEL_HIGH_RESOLUTION ? high_elements : low_elements;
}

uint32_t panel_sprites_needed() {
    // These sprites are listed by hand because the tables hold only the sprites set at the moment,
    // and the markers and the thermal icon are in neither table. The highest is 106, so the result
    // is 107: a count, one more than the last index.
    int32_t highest =
        std::max({kMedikitFull, kShieldOn, kShieldLowerOn,
                  static_cast<int16_t>(kSelectionMarker + kAgentSlots - 1), kThermalIcon});
    for (const PanelElement* table : {low_elements, high_elements})
        for (const PanelElement* e = table; e->y >= 0; ++e)
            highest = std::max<int32_t>(highest, e->sprite);
    return static_cast<uint32_t>(highest) + 1;
}

int32_t panel_selected_agent() {
    const Player& p = local_player_record();
    if (p.controller_agents == 0) return p.controlled_agents[0];
    // focus_channel counts from 1: a value of 3 selects index 2. Anything outside 1 to 4 falls
    // back to the first channel.
    const int channel = focus_channel >= 1 && focus_channel <= kAgentSlots ? focus_channel - 1 : 0;
    return p.controlled_agents[channel];
}

bool panel_element_hit(const PanelElement& e, int32_t x, int32_t y) {
    int32_t w = 2 * e.half_width, h = 2 * e.half_height;
    // Elements without a stored size take their sprite's size. A missing sprite can never be hit.
    if (w == 0 && h == 0) {
        const Sprite* s = panel_sprite(e.sprite);
        if (!s) return false;
        // The test runs on the 640 scale, so small-screen sprites count double: one 20 pixels wide
        // covers 40.
        const int32_t scale = low_screen() ? 2 : 1;
        w = s->width * scale;
        h = s->height * scale;
    }
    // Both edges are excluded. Slot 0, at x 0 with half width 75, is hit from x 1 to 149.
    return x > e.x && x < e.x + w && y > e.y && y < e.y + h;
}

int32_t panel_element_count() {
    int32_t n = 0;
    while (panel_elements[n].y >= 0) ++n;
    return n;
}

// Where rectangles overlap, the earlier row of the table wins.
const PanelElement* panel_element_at(int32_t x, int32_t y) {
    for (const PanelElement* e = panel_elements; e->y >= 0; ++e)
        if (panel_element_hit(*e, x, y)) return e;
    return nullptr;
}

void draw_agent_panel() {
    set_element_sprites();
    draw_elements();
    draw_selection_marker();
    // The ground box is left out while the pointer lies on an entry of the weapon menu or list, as
    // it then points at the panel and not at the world.
    if (draw_weapon_panel() == 0) draw_pointer_ground_box();
    draw_protector_icons();
    draw_energy_of_selected();
    // A slot without a player agent ends the panel for this frame, as it always has; the
    // scanner and the ticker are drawn all the same, so that they never vanish.
    draw_agent_gauges();
    draw_scanner_and_ticker();
    if (game_flags & GAME_FLAG_THERMAL_VIEW) {
        if (low_screen())
            draw_panel_style_sprite(kThermalIcon, 2, 119);
        else
            draw_panel_style_sprite(kThermalIcon, 4, 327);
    }
}
