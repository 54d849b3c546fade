// The deferred draw list of the front end: everything drawn during a frame is queued here and
// replayed in order at its end over the saved background, collecting the hotspots of
// selectable entries, which a controller's direction then moves the pointer between.
#pragma once

#include <cstdint>

#include "frontend/fe_text.h"
#include "gfx/sprite.h"

enum MenuDrawKind : uint8_t {
    MENU_DRAW_BOX = 1,
    MENU_DRAW_TEXT = 2,
    MENU_DRAW_NOTHING = 3,
    MENU_DRAW_SAVE = 4,
    MENU_DRAW_SPRITE = 5,
    MENU_DRAW_BEAM = 6,
    MENU_DRAW_CALLBACK = 7,
    MENU_DRAW_NOISE = 8,
    MENU_DRAW_LINE = 9,
    MENU_DRAW_STRAIGHT_LINE = 10,
    MENU_DRAW_SHAPE = 11,
    MENU_DRAW_HOTSPOT = 12,
};

// Draw flag of an entry that the controller can move the pointer to.
inline constexpr uint16_t kDrawHotspot = 0x8000;

// One queued operation; coordinates are screen pixels with the draw window's origin added.
struct MenuDrawEntry {
    int16_t x1, y1, x2, y2, x3, y3;  // points, or x, y, width, height (x2, y2)
    uint16_t flags;                  // draw_flags when queued
    MenuDrawKind kind;
    uint8_t colour;
    // Text entries: where, what and in which font.
    TextWindow window;
    FontId font;
    int16_t first_line;
    const char* text;
    const Sprite* sprite;
    void (*callback)();
};

inline constexpr int kMenuDrawEntries = 750;
inline constexpr int kMenuHotspots = 128;
// The point every beam of the opening animations comes from.
inline constexpr int32_t kFocalX = 319, kFocalY = 269;

struct MenuHotspot {
    int16_t x, y;
};

extern MenuDrawEntry menu_draw_entries[kMenuDrawEntries];
extern uint16_t menu_draw_count;
extern MenuHotspot menu_hotspots[kMenuHotspots];
extern uint16_t menu_hotspot_count;
extern uint8_t navigation_latch;
// Entries refused because the list was full (the screens stay below its size).
extern uint32_t menu_draw_dropped;

void add_menu_draw_box(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour);
// The text must stay valid until the replay (copy local texts into the text pool first).
void add_menu_draw_text(int32_t x, int32_t y, const char* text, int32_t first_line);
void add_menu_draw_save(int32_t x, int32_t y, int32_t width, int32_t height);
void add_menu_draw_sprite(int32_t x, int32_t y, const Sprite* sprite);
void add_menu_draw_triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void add_menu_draw_callback(void (*function)());
void add_menu_draw_noise(int32_t x, int32_t y, int32_t width, int32_t height);
void add_menu_draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
void add_menu_draw_shape(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                         uint8_t colour);
void add_menu_draw_hotspot(int32_t x, int32_t y);

// Replays and empties the list, then lets a controller direction move the pointer.
void flush_menu_draw_list();
// Moves the pointer to the nearest hotspot in the direction held (once per push).
void navigate_to_hotspot();
// Empties the list without drawing it.
void clear_menu_draw_list();
