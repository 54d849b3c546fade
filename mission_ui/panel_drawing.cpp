/*
 * Gives the agent panel its scaled positions, its sprites and the tests behind what it shows. Both
 * drawing routines fetch a sprite by number and then choose by panel_style between blending with
 * the screen and an opaque draw.
 */
#include "mission_ui/panel_drawing.h"

#include "gfx/game_sprite_banks.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_draw.h"
#include "mission_ui/panel_blitters.h"
#include "mission_ui/scanner.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"

namespace {

constexpr int8_t kTranslucentStyle = -1;
constexpr int32_t kHighlightOffset = 8;
constexpr int32_t kHighlightShadeRow = 16;

}  // namespace

// Halves on the low screen, rounding down: 25 becomes 12.
int32_t panel_scaled(int32_t v) {
    return low_screen() ? v >> 1 : v;
}

// Zero and negative numbers mean no sprite and are refused before the cast, which would turn -1
// into a huge index.
const Sprite* panel_sprite(int32_t n) {
    return n > 0 ? bank_sprite(people_sprites, people_sprites_end, static_cast<uint32_t>(n))
                 : nullptr;
}

// The translucent blitter takes whole-screen pixels, but draw_sprite counts from the draw window,
// hence the subtraction in the plain branch.
void draw_panel_style_sprite(int32_t n, int32_t x, int32_t y) {
    const Sprite* s = panel_sprite(n);
    if (!s) return;
    if (panel_style == kTranslucentStyle)
        draw_sprite_translucent(s, x, y, panel_brightness);
    else
        draw_sprite(x - draw_window.x, y - draw_window.y, s);
}

// Both branches take whole-screen pixels, so nothing is subtracted. The remap table is a single
// 256-byte row of the shade table.
void draw_highlighted_sprite(int32_t n, int32_t x, int32_t y) {
    const Sprite* s = panel_sprite(n);
    if (!s) return;
    if (panel_style == kTranslucentStyle)
        draw_sprite_translucent(s, x, y, kHighlightOffset);
    else
        draw_panel_sprite_remapped(s, x, y, shade_table + kHighlightShadeRow * 256);
}

Thing* panel_agent(int32_t index) {
    return is_thing_index(index) ? thing_at(index) : nullptr;
}

bool reload_blinks_off(int32_t slot, uint8_t weapon) {
    // Must come before the timers are indexed; an unknown slot or weapon counts as shown.
    if (slot < 0 || slot >= kAgentSlots || weapon >= kWeaponTimerSlots) return false;
    // On odd turns the result is false even while the timer runs, which makes the weapon blink
    // turn by turn.
    return !(game_turn & 1) && local_player_record().weapon_timers[slot][weapon] != 0;
}

bool agent_protects(const Thing& t) {
    return t.state == ST_PROTECT_PERSON || (t.flags2 & THING_FLAG2_RESUME_PROTECT);
}
