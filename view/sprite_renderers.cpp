// The renderers of people, object sprites, people's ground shadows and screen lines.
#include "view/sprite_renderers.h"

#include <algorithm>
#include <cstdlib>

#include "gfx/draw_primitives.h"
#include "gfx/screen_state.h"
#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "sim/shared_anim_cursors.h"
#include "view/camera.h"
#include "view/draw_list.h"
#include "view/face_drawing.h"
#include "view/mouse_picking.h"
#include "view/poly_mode.h"
#include "view/raster_target.h"
#include "view/silhouette_page.h"
#include "view/sprite_frames.h"
#include "view/thing_fields.h"
#include "view/triangle_raster.h"
#include "view/view_hooks.h"

namespace {

// The composer only lowers the offsets at full zoom, so they start from this high value before a
// sprite is drawn.
constexpr int32_t kUntouchedOffset = 120;
// A person record with a frame number above this is skipped.
constexpr uint16_t kNothingAbove = 10000;
constexpr uint8_t kUnshadedModel = 12;
constexpr int32_t kHighlight = 16, kStrongHighlight = 32;
constexpr uint8_t kBrightKind = 2;
constexpr uint8_t kPersonMine = 48;
constexpr uint8_t kCloneShield = 30;
constexpr uint8_t kShadowRowOfModels[2] = {12, 0};
constexpr int32_t kShadowFrames = 6;
constexpr int32_t kLongestShadow = 128;
constexpr int32_t kSideLineShade = 20;

// The layer bytes of the highlight's frames, by ((own index x 16 + turn) >> 2) & 7.
constexpr uint8_t kHighlightLayers[8][kPersonLayers] = {
    {0, 1, 2, 0, 0}, {0, 2, 1, 0, 0}, {0, 1, 1, 0, 0}, {1, 2, 0, 0, 0},
    {1, 1, 0, 0, 0}, {2, 0, 1, 0, 0}, {2, 0, 2, 0, 0}, {2, 0, 2, 0, 0}};

// The silhouette set of a person's shadow, by kind: the set of most looks and the set of the
// looks 1, 6 and 14.
constexpr uint8_t kPersonShadowRows[16][2] = {{0, 0}, {0, 1},   {2, 2}, {3, 4},  {9, 9}, {10, 11},
                                              {5, 6}, {0, 0},   {0, 1}, {5, 6},  {0, 1}, {7, 8},
                                              {2, 2}, {10, 11}, {5, 6}, {10, 11}};

// Null when the record's index is not that of a Thing, so callers have to test the result.
Thing* person_of(const SortSprite& s) {
    return is_thing_index(s.thing) ? thing_at(s.thing) : nullptr;
}

// The player whose agent a person is, or who persuaded it: its agent, or null for none.
const Thing* owning_agent(const Thing& p) {
    if (p.flags & THING_FLAG_PLAYER_AGENT) return &p;
    // Looks one step up only: a leader who is not a player's agent gives null, even if it has a
    // leader of its own.
    if ((p.flags & THING_FLAG_PERSUADED) && is_thing_index(p.leader)) {
        const Thing* leader = thing_at(p.leader);
        if (leader->flags & THING_FLAG_PLAYER_AGENT) return leader;
    }
    return nullptr;
}

// Asks for a name label in network games, for other players' agents and the people they persuaded.
// The label carries the agent's index, and the agent's weapon decides for its followers too: while
// it is kCloneShield, none of them is labelled.
void offer_label(const SortSprite& s, uint16_t index, const Thing& p) {
    if (!network_game) return;
    const Thing* agent = owning_agent(p);
    if (agent == nullptr || comcur_player(agent->comcur) == local_player) return;
    if (agent->current_weapon == kCloneShield) return;
    request_name_label(index, agent->index);
    (void)s;
}

// Leaves out the player's own group. A pick that already ranks as high is kept, so a body does not
// replace another body or a living person.
void offer_person_pick(uint16_t index, const Thing& p) {
    if (p.effective_group == player_group) return;
    if (p.flags & THING_FLAG_DESTROYED) {
        if (local_pick_kind() < PICK_CORPSE) pick_corpse_sprite(index);
    } else if (local_pick_kind() < PICK_PERSON) {
        pick_person_sprite(index);
    }
}

void draw_highlight(const SortSprite& s, const Thing& p, int32_t highlight) {
    // The row changes every four turns, and the index shifts its start: person 5 at turn 10 gives
    // (80 + 10) >> 2 = 22, row 6, while person 6 gives 26, row 2.
    const uint32_t row = ((uint32_t(p.index) * 16 + game_turn) >> 2) & 7;
    draw_person_frame(kHighlightLayers[row], shared_anim_cursors[p.index & 3], s.x, s.y, highlight,
                      0);
}

// The text is placed in doubled coordinates. The two letters are 8 units apart, so both can be
// read on one person.
void mark_person(const SortSprite& s, const Thing& p) {
    if (p.flags2 & THING_FLAG2_OFF_MAPWHO)
        view_hooks.draw_screen_text(2 * s.x - 4, 2 * s.y - 74, "E", colour_red);
    if (display_state != DISPLAY_STATE_MISSION && (p.flags2 & THING_FLAG2_ON_STRUCTURE))
        view_hooks.draw_screen_text(2 * s.x + 4, 2 * s.y - 74, "B", colour_red);
}

// Models 2, 7 and 15 use set 12 whatever the kind; otherwise the kind picks the pair and the model
// the column. Kind 5 with model 6 gives set 11.
int32_t shadow_row(const Thing& p) {
    const uint8_t model = thing_fields::model_byte(p);
    if (model == 2 || model == 7 || model == 15) return kShadowRowOfModels[0];
    const bool second = model == 1 || model == 6 || model == 14;
    return kPersonShadowRows[p.subtype & 15][second ? 1 : 0];
}

void draw_side_lines(const SortLine& l) {
    const uint8_t colour = shade_table[kSideLineShade * 256 + l.colour];
    // A line wider than it is high gets its copies above and below, any other to the left and
    // right, so that they lie beside it and not along it. From (0, 0) to (10, 3) they are at y - 1
    // and y + 1.
    const bool wide = std::abs(l.x1 - l.x2) > std::abs(l.y1 - l.y2);
    const int32_t ox = wide ? 0 : 1, oy = wide ? 1 : 0;
    draw_line(l.x1 + ox, l.y1 + oy, l.x2 + ox, l.y2 + oy, colour);
    draw_line(l.x1 - ox, l.y1 - oy, l.x2 - ox, l.y2 - oy, colour);
}

}  // namespace

void render_sprite_item(uint16_t index) {
    const SortSprite* record = sprite_record(index);
    if (record == nullptr) return;
    const SortSprite& s = *record;
    // Has to come before drawing, and the pick after it, because the pointer's tests use the
    // offsets that drawing leaves.
    frame_offset_x = frame_offset_y = kUntouchedOffset;
    draw_sprite_frame(s.frame, s.x, s.y, s.shade);
    // An earlier item may be replaced by this one; only a pick of a higher kind is kept.
    if (local_pick_kind() > PICK_ITEM) return;
    if (is_simple_thing_index(s.thing) && simple_thing_at(s.thing)->type == THING_TYPE_ITEM) {
        pick_item_sprite(index);
    } else if (is_thing_index(s.thing) && thing_at(s.thing)->type == THING_TYPE_MINE) {
        // Mines of kinds 3 and 7 are picked as items, but kind 48 is picked as a person.
        const uint8_t kind = thing_at(s.thing)->subtype;
        if (kind == 3 || kind == 7) pick_item_sprite(index);
        if (kind == kPersonMine) pick_person_sprite(index);
    }
}

void render_person_sprite(uint16_t index) {
    const SortSprite* record = sprite_record(index);
    if (record == nullptr || record->frame > kNothingAbove) return;
    const SortSprite& s = *record;
    Thing* person = person_of(s);
    if (person == nullptr) return;
    const Thing& p = *person;
    int32_t shade = s.shade;
    int32_t highlight = 0;
    // A living person with its shield on is drawn 16 rows brighter, or 32 when its highlight byte
    // is set. The same amount later serves as the shade of the highlight itself.
    if (!(p.flags & THING_FLAG_DESTROYED) && (p.flags & THING_FLAG_SHIELD_ON)) {
        highlight = kHighlight;
        shade += kHighlight;
        if (thing_fields::highlight_byte(p) != 0) {
            highlight = kStrongHighlight;
            shade += kHighlight;
        }
    }
    // Comes after the shield's brightening and replaces it; the highlight is still drawn over the
    // figure.
    if (thing_fields::model_byte(p) == kUnshadedModel || (game_flags & GAME_FLAG_THERMAL_VIEW))
        shade = kUnshaded;
    frame_offset_x = frame_offset_y = kUntouchedOffset;
    const bool on_top = p.flags2 & THING_FLAG2_ON_STRUCTURE;
    if (display_state == DISPLAY_STATE_MISSION && on_top) {
        if (game_flags & GAME_FLAG_THERMAL_VIEW)
            draw_sprite_frame(anim_start(kStandInAnimation), s.x, s.y, kUnshaded);
    } else {
        if (p.subtype == kBrightKind && (p.flags2 & THING_FLAG2_RUNNING)) shade = kUnshaded;
        draw_person_frame(thing_fields::sprite_layers(p), s.frame, s.x, s.y, shade, s.direction);
    }
    // Picking comes before the highlight, whose own frame would change the offsets left by the
    // figure.
    offer_person_pick(index, p);
    offer_label(s, index, p);
    if (highlight != 0) draw_highlight(s, p, highlight);
    mark_person(s, p);
}

void render_person_shadow(uint16_t index) {
    const SortSprite* record = sprite_record(index);
    if (record == nullptr) return;
    const SortSprite& s = *record;
    const Thing* person = person_of(s);
    uint8_t* page = texture_page(texture_page_max);
    if (person == nullptr || page == nullptr) return;
    const Thing& p = *person;
    // Position within the current animation, held to the six frames a direction has on the page;
    // later frames use the last.
    const int32_t f = std::clamp(p.frame - anim_start(uint32_t{p.anim_base} + p.facing + 1), 0,
                                 kShadowFrames - 1);
    const uint8_t direction = thing_fields::shadow_direction(p);
    // The top three bits of the direction byte are an eighth of a turn, taken relative to the
    // person's facing: direction 200 gives 6, and with facing 7 d is 7.
    const int32_t d = ((direction >> 5) - p.facing + 8) & 7;
    const int32_t r = shadow_row(p);
    // Set 11, direction 7, frame 2 is entry 528 + 42 + 2 = 572.
    const int32_t rect = r * 48 + d * 6 + f;
    const int32_t ua = silhouette_rects.ua[rect], va = silhouette_rects.va[rect];
    const int32_t ub = silhouette_rects.ub[rect], vb = silhouette_rects.vb[rect];
    const int8_t* turn = direction_bytes[(direction - (camera_angle >> 8)) & 255];
    // A vector about 6 pixels long, rounded to the nearest pixel by the added 64. For a turn of
    // (127, 0), wa is -6 and wb is 0.
    const int32_t wa = (64 - 6 * turn[0]) >> 7, wb = (64 + 6 * turn[1]) >> 7;
    const int32_t length = std::min<int32_t>(thing_fields::shadow_length(p), kLongestShadow);
    // The far edge lies four of these steps from the feet: with wa = -6, length 64 and zoom 256,
    // sx is -6 and the edge is 24 pixels away.
    const int32_t sx = (((wa * length) >> 6) * zoom) >> 8;
    const int32_t sy = (((wb * length) >> 6) * zoom) >> 8;
    // Above length 64 the far edge widens with the length, to twice the near edge at 128.
    const int32_t hx = length > 64 ? (wb * length) >> 6 : wb;
    const int32_t hy = length > 64 ? (wa * length) >> 6 : wa;
    auto corner = [](int32_t x, int32_t y, int32_t u, int32_t v) {
        return PolyPoint{x, y, u << 16, v << 16, 0};
    };
    // p0 and p2 are the far edge and take the rectangle's va side; p1 and p3 lie at the feet and
    // take vb.
    const PolyPoint p0 = corner(s.x + 4 * sx - hx, s.y + 4 * sy + hy, ub, va);
    const PolyPoint p1 = corner(s.x - wb, s.y + wa, ub, vb);
    const PolyPoint p2 = corner(s.x + 4 * sx + hx, s.y + 4 * sy - hy, ua, va);
    const PolyPoint p3 = corner(s.x + wb, s.y - wa, ua, vb);
    poly_texture = page;
    poly_mode = POLY_COLOUR_SHADES_BACKGROUND;
    // The shade row follows the length: 64 gives 24, and the longest shadow, 128, gives 32.
    poly_colour = static_cast<uint8_t>(16 + length / 8);
    // The two triangles share the edge from p0 to p3 and run round the quad in the same sense.
    draw_poly_triangle(&p0, &p1, &p3);
    draw_poly_triangle(&p2, &p0, &p3);
}

void render_line(uint16_t index) {
    // The count alone is not enough: the index must also be within the array's capacity.
    if (index >= sort_line_count || index >= sort_line_capacity()) return;
    const SortLine& l = sort_lines[index];
    const uint8_t colour = shade_table[l.shade * 256 + l.colour];
    if (!(l.flags & (kLineThick | kLineTranslucent))) {
        draw_line(l.x1, l.y1, l.x2, l.y2, colour);
        return;
    }
    // A translucent line has its middle drawn as a ghost too; a line that is only thick keeps the
    // middle as it is and has ghost lines at its sides.
    if (l.flags & kLineTranslucent) draw_flags = DRAW_GHOST;
    draw_line(l.x1, l.y1, l.x2, l.y2, colour);
    draw_flags = DRAW_GHOST;
    draw_side_lines(l);
    // The flags are global, so they are cleared here or the next thing drawn would be a ghost as
    // well.
    draw_flags = 0;
}
