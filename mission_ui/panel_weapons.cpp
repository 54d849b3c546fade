/*
 * Draws the weapons of the agent panel and finds the one under the pointer in the same pass. The
 * panel entry point clears the remembered weapon, draws the item indicator, then takes one of two
 * paths: negative styles draw a strip with one weapon per agent and a menu of further weapons,
 * other styles draw a list for the selected agent. Whatever the pointer hits is written through
 * panel_menu_weapon, so later drawing overrides earlier hits. Positions are on the 640 scale and
 * pass through panel_scaled when drawn.
 */
#include <array>

#include "gfx/draw_primitives.h"
#include "gfx/mouse_pointer.h"
#include "gfx/screen_state.h"
#include "mission_ui/agent_panel.h"
#include "mission_ui/command_slots.h"
#include "mission_ui/mission_camera.h"
#include "mission_ui/panel_drawing.h"
#include "shell/frame_state.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/person_checks.h"
#include "sim/weapon_choice.h"
#include "sim/weapon_prices.h"
#include "sim/weapon_table.h"
#include "view/mouse_picking.h"

namespace {

// Added to a weapon's plain icon number to get its picture while in hand.
constexpr int32_t kActiveIcon = 27;
constexpr int32_t kStripHighlight = 90, kStripBackdrop = 14;
constexpr int32_t kMenuFirstFrame = 13, kMenuFirstHighlight = 92;
constexpr int32_t kMenuFrame = 94, kMenuHighlight = 93;
constexpr int32_t kListFrame = 12, kListSeventhFrame = 13;
constexpr int32_t kItemFrame = 12, kNoWeaponIcon = 70, kProtectorIcon = 69;
constexpr int kMenuEntriesMost = 12, kListRows = 6;
constexpr uint8_t kSquareColour = 247, kStyle3SquareColour = 26;

int32_t plain_icon(uint8_t weapon) {
    return weapon_panel_icon(weapon);
}

// The pointer's last release (only while the right button is up) or its current position,
// on the 640 scale, strictly inside the rectangle.
bool pointer_over(int32_t x, int32_t y, int32_t width, int32_t height, bool current_too) {
    // Rectangles stay on the 640 scale, so low-screen pointer positions are doubled: (100, 50) is
    // tested as (200, 100).
    const int32_t scale = low_screen() ? 2 : 1;
    auto inside = [&](int32_t px, int32_t py) {
        px *= scale;
        py *= scale;
        return px > x && px < x + width && py > y && py < y + height;
    };
    if (!right_button && inside(pointer_release_x, pointer_release_y)) return true;
    return current_too && inside(pointer_x, pointer_y);
}

void draw_item_icon(const SimpleThing& item) {
    const uint8_t weapon = item.subtype;
    // Subtype 0 stands for no weapon and has its own picture instead of a table lookup.
    const int32_t icon = weapon ? plain_icon(weapon) : kNoWeaponIcon;
    if (low_screen()) {
        draw_panel_style_sprite(icon, 274, 182);
        draw_panel_style_sprite(kItemFrame, 270, 180);
    } else {
        draw_panel_style_sprite(icon, 548, 364);
        draw_panel_style_sprite(kItemFrame, 540, 360);
    }
}

void draw_item_indicator() {
    const Thing* t = panel_agent(panel_selected_agent());
    if (!t) return;
    // The flag is the world's: an item gone from under the agent just shows nothing here.
    const bool item_at_hand = (t->flags & THING_FLAG_AT_ITEM) &&
                              is_simple_thing_index(t->vehicle) &&
                              simple_thing_at(t->vehicle)->type == THING_TYPE_ITEM;
    // An item at the agent's feet takes precedence over one under the pointer.
    if (item_at_hand) {
        draw_item_icon(*simple_thing_at(t->vehicle));
        return;
    }
    // The target is read as a signed 16-bit index and must pass the index check below before it is
    // used.
    const int16_t pointed = static_cast<int16_t>(local_player_record().pointer_target[4]);
    if (local_pick_kind() == PICK_ITEM && is_simple_thing_index(pointed))
        draw_item_icon(*simple_thing_at(pointed));
}

// Strip, then menu; the strip weapon of each slot is kept for the menu.
std::array<uint8_t, kAgentSlots> draw_weapon_strip() {
    // Skipped agents keep 0, which matches no weapon number, so the menu then leaves nothing out
    // on their account.
    std::array<uint8_t, kAgentSlots> shown{};
    const bool low = low_screen();
    for (int k = 0; k < agent_count && k < kAgentSlots; ++k) {
        Thing* t = panel_agent(local_player_record().agents[k]);
        if (!t || (t->flags & THING_FLAG_DESTROYED)) continue;
        // An agent with neither a weapon in hand nor one put away shows its first weapon. The
        // put-away weapon is the world's, the same on every station, so drawing leaves it alone.
        uint8_t stored = local_player_record().agent_weapon_bytes[k];
        // Only the local copy changes, so the substitute lasts for this drawing alone.
        if (!t->current_weapon && !stored)
            stored = get_nth_weapon(local_player_record().agents[k], 1);
        const int32_t x = low ? 158 * k + 66 : 157 * k + 65, y = low ? 28 : 29;
        const uint8_t weapon = t->current_weapon ? t->current_weapon : stored;
        // Recorded before the blink test, so the menu goes on leaving this weapon out while its
        // icon is hidden.
        shown[k] = weapon;
        if (!weapon) continue;
        // Tested before the blink as well: a reloading weapon can be pointed at even in the frames
        // that hide it.
        if (pointer_over(x - 4, y - 4, 76, 24, true)) {
            panel_menu_weapon() = weapon;
            draw_panel_style_sprite(kStripHighlight, panel_scaled(x - 8), panel_scaled(y - 4));
        }
        // Hides the icon and its count squares together, unlike the menu and list, which keep
        // their squares.
        if (reload_blinks_off(k, weapon)) continue;
        const bool protecting = t->state == ST_PROTECT_PERSON;
        int32_t icon = plain_icon(weapon);
        if (t->current_weapon) {
            if (panel_style == -1)
                draw_panel_style_sprite(kStripBackdrop, panel_scaled(x), panel_scaled(y));
            icon += kActiveIcon;
        }
        if (protecting)
            draw_highlighted_sprite(icon, panel_scaled(x), panel_scaled(y));
        else
            draw_panel_style_sprite(icon, panel_scaled(x), panel_scaled(y));
        draw_weapon_count_squares(x - 8, y - 4, k, weapon);
    }
    return shown;
}

int32_t draw_weapon_menu(const std::array<uint8_t, kAgentSlots>& shown) {
    const uint8_t mode = local_player_record().panel_mode[current_agent & 3];
    if (mode < 1 || mode > 8) return 0;
    // Modes 1 to 4 and 5 to 8 both select agents 0 to 3, so mode 6 opens the menu of agent 1.
    const int a = (mode - 1) & 3;
    const Thing* t = panel_agent(local_player_record().agents[a]);
    if (!t) return 0;
    int32_t result = 0, j = 0;
    const int32_t c0 = 158 * a + 42;
    // j counts the entries placed, not the weapon numbers tried, so the limit of twelve applies to
    // what is shown.
    for (uint32_t w = 1; w <= 32 && j < kMenuEntriesMost; ++w) {
        // The strip already shows shown[a], so the menu lists just the agent's other weapons,
        // without the energy shield.
        if (!carries_weapon(*t, w) || w == WEAPON_ENERGY_SHIELD || w == shown[a]) continue;
        const auto weapon = static_cast<uint8_t>(w);
        const bool first = j == 0;
        // The first entry sits at the agent's column; the rest are 16 further right and 28 apart,
        // so j = 2 lies at y = 104.
        const int32_t x = first ? c0 : c0 + 16, y = first ? 44 : 76 + 28 * (j - 1);
        if (!reload_blinks_off(a, weapon)) {
            draw_panel_style_sprite(first ? kMenuFirstFrame : kMenuFrame, panel_scaled(x),
                                    panel_scaled(y));
            draw_panel_style_sprite(plain_icon(weapon), panel_scaled(first ? c0 + 24 : x + 8),
                                    panel_scaled(first ? 56 : y + 8));
        }
        // The first entry's sensitive area is inset from its frame's corner by 14 across and 8
        // down; the others start at the corner.
        const bool hit =
            first ? pointer_over(c0 + 14, 52, 76, 22, true) : pointer_over(x, y, 76, 30, true);
        if (hit) {
            result = 1;
            panel_menu_weapon() = weapon;
            draw_panel_style_sprite(first ? kMenuFirstHighlight : kMenuHighlight, panel_scaled(x),
                                    panel_scaled(y));
        }
        draw_weapon_count_squares(first ? c0 + 16 : x, first ? 52 : y + 4, a, weapon);
        // Counts blinked-off entries too, so the ones below keep their places.
        ++j;
    }
    return result;
}

int32_t draw_weapon_list() {
    const Thing* t = panel_agent(panel_selected_agent());
    if (!t) return 0;
    // A first pass counts the carried weapons and those numbered below the one in hand, which the
    // scroll position needs before anything is drawn.
    int32_t n = 0, below = 0;
    for (uint32_t w = 1; w <= 32; ++w) {
        if (!carries_weapon(*t, w)) continue;
        ++n;
        if (w < t->current_weapon) ++below;
    }
    // Scrolls just far enough to put the weapon in hand on the fifth row. With nine carried and
    // the eighth in hand, below is 7 and first is 3, so it lands on row 4 counting from 0. Six or
    // fewer never scroll.
    const int32_t first = n > kListRows && below > 4 ? below - 4 : 0;
    int32_t result = 0, i = 0;
    for (uint32_t w = 1; w <= 32; ++w) {
        if (!carries_weapon(*t, w)) continue;
        const int32_t index = i++;
        if (index < first) continue;
        // index is the place among all carried weapons, j the visible row; they differ once the
        // list has scrolled.
        const int32_t j = index - first;
        if (j >= kListRows) break;
        const auto weapon = static_cast<uint8_t>(w);
        const int32_t y = 36 + 28 * j;
        const int slot = t->comcur & 3;
        if (!reload_blinks_off(slot, weapon)) {
            // The other frame belongs to the seventh carried weapon, so it moves up with that
            // weapon when the list scrolls.
            draw_panel_style_sprite(index == 6 ? kListSeventhFrame : kListFrame, panel_scaled(22),
                                    panel_scaled(y));
            draw_panel_style_sprite(plain_icon(weapon), panel_scaled(30),
                                    panel_scaled(40 + 28 * j));
        }
        // Outside the blink test, so the weapon in hand stays visible while it reloads.
        if (weapon == t->current_weapon)
            draw_panel_style_sprite(plain_icon(weapon) + kActiveIcon, panel_scaled(30),
                                    panel_scaled(40 + 28 * j));
        // Passing false makes the list answer to a release only; the strip and the menu also react
        // to mere hovering.
        if (pointer_over(22, y, 76, 22, false)) {
            result = 1;
            panel_menu_weapon() = weapon;
            draw_panel_style_sprite(kStripHighlight, panel_scaled(22), panel_scaled(y));
        }
        draw_weapon_count_squares(22, y, slot, weapon);
    }
    return result;
}

}  // namespace

// Returns a reference into the local player's record, so callers write the choice through it. Each
// of the four agent slots has its own byte, chosen by the current agent.
uint8_t& panel_menu_weapon() {
    return local_player_record().panel_bytes[current_agent & 3];
}

int32_t draw_weapon_panel() {
    // Cleared before any drawing, so 0 remains when the pointer is over no weapon.
    panel_menu_weapon() = 0;
    draw_item_indicator();
    if (panel_style < 0) {
        // The strip must come first: the menu needs its result to know which weapon to leave out.
        const auto shown = draw_weapon_strip();
        return draw_weapon_menu(shown);
    }
    // Like the menu, returns 1 when the pointer hit an entry; a hit on the strip alone does not
    // count.
    return draw_weapon_list();
}

void draw_weapon_count_squares(int32_t x, int32_t y, int32_t slot, uint8_t weapon) {
    if (slot < 0 || slot >= kAgentSlots) return;
    // A negative row means the weapon has no count to show, so nothing is drawn.
    const int32_t row = stackable_row(weapon);
    if (row >= 0) draw_count_squares(x, y, local_player_record().weapon_counts[row][slot]);
}

void draw_count_squares(int32_t x, int32_t y, int32_t count) {
    // Corner offsets in filling order: left top, left bottom, right top, right bottom. A count of
    // 3 leaves the right bottom empty, and anything above 4 looks like 4.
    static constexpr int32_t kAt[4][2] = {{10, 4}, {10, 18}, {62, 4}, {62, 18}};
    const uint8_t colour = panel_style == -3 ? kStyle3SquareColour : kSquareColour;
    const int32_t size = low_screen() ? 2 : 4;
    const uint16_t saved = draw_flags;
    // Flags left by earlier drawing, such as outline or ghost, would change how the boxes come
    // out.
    draw_flags = 0;
    for (int i = 0; i < count && i < 4; ++i)
        draw_box(panel_scaled(x + kAt[i][0]) - draw_window.x,
                 panel_scaled(y + kAt[i][1]) - draw_window.y, size, size, colour);
    draw_flags = saved;
}

void draw_protector_icons() {
    const Player& p = local_player_record();
    // Focus channels count from 1; a value outside the slots falls back to the first channel.
    const int channel = focus_channel >= 1 && focus_channel <= kAgentSlots ? focus_channel - 1 : 0;
    const int32_t protected_agent = p.controlled_agents[channel];
    int32_t n = 0;
    for (int k = 0; k < agent_count && k < kAgentSlots; ++k) {
        const Thing* t = panel_agent(p.agents[k]);
        if (!t) continue;
        // Counts agents guarding this one now and those flagged to resume it. An agent matching
        // both conditions counts once.
        if ((t->state == ST_PROTECT_PERSON && t->leader == protected_agent) ||
            ((t->flags2 & THING_FLAG2_RESUME_PROTECT) && t->leader == protected_agent))
            ++n;
    }
    // Draws from the top of the stack down, so each icon overlaps the one above it. Three
    // protectors on the large screen go at y = 279, 291 and 303.
    for (int32_t i = n - 1; i >= 0; --i) {
        if (low_screen())
            draw_panel_style_sprite(kProtectorIcon, 2, 107 - 6 * i);
        else
            draw_panel_style_sprite(kProtectorIcon, 4, 303 - 12 * i);
    }
}
