/*
 * Queues drawing operations in a fixed array and carries them out later in the order they came.
 * The add functions store the drawing state of the moment (flags, colour, font, text window)
 * beside the coordinates, because that state may have changed by the time of the replay. The flush
 * sets full-screen windows, replays the entries through a switch on their kind and rebuilds the
 * hotspot list on the way, then lets the navigation use that list. The queue, the hotspots and
 * their counts are globals, and an entry beyond the queue's size is counted and dropped.
 */
#include "frontend/menu_draw_list.h"

#include "frontend/front_end_background.h"
#include "frontend/front_end_shapes.h"
#include "gfx/draw_primitives.h"
#include "gfx/draw_window.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_draw.h"
#include "view/poly_mode.h"
#include "view/triangle_raster.h"

MenuDrawEntry menu_draw_entries[kMenuDrawEntries];
uint16_t menu_draw_count = 0;
MenuHotspot menu_hotspots[kMenuHotspots];
uint16_t menu_hotspot_count = 0;
// Non-zero once a push has been acted on; navigate_to_hotspot clears it when both axes are back at
// 0.
uint8_t navigation_latch = 0;
uint32_t menu_draw_dropped = 0;

namespace {

// In units of 1 << 16 these are 32 and one half, so kShadeHalf is a 64th of kShadeFull, not half
// of it.
constexpr int32_t kShadeFull = 32 << 16;
constexpr int32_t kShadeHalf = 1 << 15;

// The next free entry with the draw window's origin and the draw flags taken, or null when
// the list is full: a full list drops what comes, as full pools do.
MenuDrawEntry* new_entry(MenuDrawKind kind) {
    if (menu_draw_count >= kMenuDrawEntries) {
        ++menu_draw_dropped;
        return nullptr;
    }
    MenuDrawEntry& entry = menu_draw_entries[menu_draw_count++];
    // Slots are used again after each flush, so the reset keeps an earlier entry's pointers and
    // points out of this one.
    entry = MenuDrawEntry{};
    entry.kind = kind;
    // The caller must set draw_flags, kDrawHotspot included, before it queues the entry.
    entry.flags = draw_flags;
    return &entry;
}

// The origin is added while queuing because the flush replays under a window at 0, 0. With the
// window at x 100, a queued x of 10 becomes 110.
int16_t at_x(int32_t x) {
    return static_cast<int16_t>(x + draw_window.x);
}
int16_t at_y(int32_t y) {
    return static_cast<int16_t>(y + draw_window.y);
}

// Only the corner is moved by the window's origin; width and height go into x2 and y2 as they are.
void add_rect(MenuDrawKind kind, int32_t x, int32_t y, int32_t width, int32_t height,
              uint8_t colour) {
    MenuDrawEntry* entry = new_entry(kind);
    if (!entry) return;
    entry->x1 = at_x(x);
    entry->y1 = at_y(y);
    entry->x2 = static_cast<int16_t>(width);
    entry->y2 = static_cast<int16_t>(height);
    entry->colour = colour;
}

// Unlike add_rect, both pairs are points and both get the origin. The entry is returned so that a
// shape can add its third point; it is null when the list is full.
MenuDrawEntry* add_points(MenuDrawKind kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                          uint8_t colour) {
    MenuDrawEntry* entry = new_entry(kind);
    if (!entry) return nullptr;
    entry->x1 = at_x(x1);
    entry->y1 = at_y(y1);
    entry->x2 = at_x(x2);
    entry->y2 = at_y(y2);
    entry->colour = colour;
    return entry;
}

void add_hotspot(int32_t x, int32_t y) {
    // A hotspot past the limit is left out without a count; its entry is still drawn, but the
    // controller can't reach it.
    if (menu_hotspot_count >= kMenuHotspots) return;
    menu_hotspots[menu_hotspot_count++] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

void replay_text(const MenuDrawEntry& entry) {
    draw_colour = entry.colour;
    // The font must be set before the measuring below, as the width and the glyph height are taken
    // after this call.
    use_font(entry.font);
    menu_text_window = entry.window;
    const int32_t left = entry.window.left, top = entry.window.top;
    draw_text_in_window(entry.x1, entry.y1, entry.text, entry.first_line);
    if (!(entry.flags & kDrawHotspot)) return;
    // The right edge belongs to the window, hence the 1: left 0 and right 99 make 100 pixels.
    const int32_t window_width = entry.window.right - entry.window.left + 1;
    const int32_t width = measure_text_width(entry.text);
    // Text that is not centred and is narrower than its window gets the hotspot at its own middle,
    // other text at the window's. With left 100, x1 10, a width of 60 and a window of 200, that is
    // 140; centred it is 200.
    const int32_t x = width < window_width && !(entry.flags & DRAW_TEXT_CENTRE)
                          ? left + entry.x1 + width / 2
                          : left + window_width / 2;
    // Half a glyph below the entry's top, so text that wraps has its hotspot on the first line.
    add_hotspot(x, top + entry.y1 + get_glyph_height('A') / 2);
}

// The beam's triangle always runs clockwise, so that the rasteriser never drops it.
void replay_beam(const MenuDrawEntry& entry) {
    poly_colour = entry.colour;
    const PolyPoint a{kFocalX, kFocalY, 0, 0, kShadeFull};
    const PolyPoint b{entry.x1, entry.y1, 0, 0, kShadeFull};
    // Only this corner has the low shade, so the shade falls off from the focal point and the
    // first queued point towards the second.
    const PolyPoint c{entry.x2, entry.y2, 0, 0, kShadeHalf};
    // The sign tells which way a, b, c turn. With b at 400, 100 and c at 200, 100 it is 0 - 200 *
    // (100 - 269) = 33800, so b and c change places. The products are 64 bits wide because
    // differences of 16-bit coordinates can multiply past 32 signed bits.
    const int64_t turn = int64_t{c.x - a.x} * (b.y - c.y) - int64_t{b.x - c.x} * (c.y - a.y);
    if (turn > 0)
        draw_poly_triangle_spans(&a, &c, &b);
    else
        draw_poly_triangle_spans(&a, &b, &c);
}

void replay_shape(const MenuDrawEntry& e) {
    draw_triangle(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.colour);
}

void replay(const MenuDrawEntry& entry) {
    // Set anew for each entry, so one entry's flags don't carry over to the next.
    draw_flags = entry.flags;
    switch (entry.kind) {
        case MENU_DRAW_BOX:
            draw_box(entry.x1, entry.y1, entry.x2, entry.y2, entry.colour);
            // x2 and y2 are the size here: a box at x 100 with width 50 has its hotspot at x 125.
            if (entry.flags & kDrawHotspot)
                add_hotspot(entry.x1 + entry.x2 / 2, entry.y1 + entry.y2 / 2);
            break;
        case MENU_DRAW_TEXT:
            replay_text(entry);
            break;
        case MENU_DRAW_SAVE:
            save_background_rect(entry.x1, entry.y1, entry.x2, entry.y2);
            break;
        case MENU_DRAW_SPRITE:
            if (!entry.sprite) break;
            draw_colour = entry.colour;
            if (entry.flags & DRAW_ONE_COLOUR)
                draw_sprite_one_colour(entry.x1, entry.y1, entry.sprite, entry.colour);
            else
                draw_sprite(entry.x1, entry.y1, entry.sprite);
            if (entry.flags & kDrawHotspot) {
                add_hotspot(entry.x1 + entry.sprite->width / 2,
                            entry.y1 + entry.sprite->height / 2);
            }
            break;
        case MENU_DRAW_BEAM:
            replay_beam(entry);
            break;
        case MENU_DRAW_CALLBACK:
            // Runs at its place in the order, over what earlier entries drew and under what later
            // ones draw.
            if (entry.callback) entry.callback();
            break;
        case MENU_DRAW_NOISE:
            draw_noise_box(entry.x1, entry.y1, entry.x2, entry.y2);
            break;
        case MENU_DRAW_LINE:
            draw_line(entry.x1, entry.y1, entry.x2, entry.y2, entry.colour);
            break;
        case MENU_DRAW_STRAIGHT_LINE:
            draw_orthogonal_line(entry.x1, entry.y1, entry.x2, entry.y2, entry.colour);
            break;
        case MENU_DRAW_SHAPE:
            replay_shape(entry);
            break;
        // Draws nothing and needs no kDrawHotspot flag, since the kind itself asks for the
        // hotspot.
        case MENU_DRAW_HOTSPOT:
            add_hotspot(entry.x1, entry.y1);
            break;
        default:
            break;
    }
}

}  // namespace

void add_menu_draw_box(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
    add_rect(MENU_DRAW_BOX, x, y, width, height, colour);
}

// The position stays relative to the text window, which is copied whole, so the draw window's
// origin is not added. Text window, font and colour must be set before the call; a null text takes
// up no entry.
void add_menu_draw_text(int32_t x, int32_t y, const char* text, int32_t first_line) {
    if (!text) return;
    MenuDrawEntry* entry = new_entry(MENU_DRAW_TEXT);
    if (!entry) return;
    entry->window = menu_text_window;
    entry->x1 = static_cast<int16_t>(x);
    entry->y1 = static_cast<int16_t>(y);
    entry->text = text;
    entry->font = current_font_id();
    entry->first_line = static_cast<int16_t>(first_line);
    entry->colour = draw_colour;
}

void add_menu_draw_save(int32_t x, int32_t y, int32_t width, int32_t height) {
    add_rect(MENU_DRAW_SAVE, x, y, width, height, 0);
}

void add_menu_draw_sprite(int32_t x, int32_t y, const Sprite* sprite) {
    if (!sprite) return;
    MenuDrawEntry* entry = new_entry(MENU_DRAW_SPRITE);
    if (!entry) return;
    entry->x1 = at_x(x);
    entry->y1 = at_y(y);
    entry->sprite = sprite;
    // The colour comes from draw_colour as it stands now, so the caller sets it first.
    entry->colour = draw_colour;
}

// Just two corners are queued; replay_beam adds the focal point as the third. The colour is taken
// from poly_colour, not from draw_colour.
void add_menu_draw_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    add_points(MENU_DRAW_BEAM, x1, y1, x2, y2, poly_colour);
}

void add_menu_draw_callback(void (*function)()) {
    MenuDrawEntry* entry = new_entry(MENU_DRAW_CALLBACK);
    if (!entry) return;
    entry->callback = function;
    entry->colour = draw_colour;
}

void add_menu_draw_noise(int32_t x, int32_t y, int32_t width, int32_t height) {
    add_rect(MENU_DRAW_NOISE, x, y, width, height, 0);
}

void add_menu_draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    // Lines along an axis go to draw_orthogonal_line. A single point, with both ends equal, counts
    // as straight too.
    const bool straight = x1 == x2 || y1 == y2;
    add_points(straight ? MENU_DRAW_STRAIGHT_LINE : MENU_DRAW_LINE, x1, y1, x2, y2, colour);
}

void add_menu_draw_shape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                         uint8_t colour) {
    MenuDrawEntry* entry = add_points(MENU_DRAW_SHAPE, x1, y1, x2, y2, colour);
    if (!entry) return;
    entry->x3 = at_x(x3);
    entry->y3 = at_y(y3);
}

void add_menu_draw_hotspot(int32_t x, int32_t y) {
    MenuDrawEntry* entry = new_entry(MENU_DRAW_HOTSPOT);
    if (!entry) return;
    entry->x1 = at_x(x);
    entry->y1 = at_y(y);
}

void flush_menu_draw_list() {
    // The entries already hold their window's origin, so the replay needs one of 0.
    set_draw_window(0, 0, kFrontEndWidth, kFrontEndHeight);
    set_menu_text_window(0, 0, kFrontEndWidth, kFrontEndHeight);
    // Emptied before the replay, which fills it again; hotspots of the last flush would otherwise
    // stay selectable.
    menu_hotspot_count = 0;
    poly_mode = POLY_TRANSLUCENT_SHADED_UNDER;
    // The count is read again on each pass, so entries that a callback queues are replayed in this
    // same flush.
    for (uint16_t i = 0; i < menu_draw_count; ++i) replay(menu_draw_entries[i]);
    menu_draw_count = 0;
    draw_flags = 0;
    // Has to come after the replay, because it searches the hotspots just collected.
    navigate_to_hotspot();
}

// The hotspots of the last flush stay as they are.
void clear_menu_draw_list() {
    menu_draw_count = 0;
}
