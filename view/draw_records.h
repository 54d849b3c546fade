// The per-frame records of the draw list and its pools. They live in level arrays of the main
// buffer (draw_list, sort_sprites, sort_lines, screen_point_pool, floor_tiles), so each is a
// packed record of fixed size; where a record once held a pointer it holds an index.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct DrawListEntry {
    uint8_t kind;    // a DrawKind
    uint16_t index;  // the record, in the pool the kind names
    uint16_t next;   // the next entry of the same bucket, 0 ends
};

struct SortSprite {
    int16_t x, y;
    int16_t depth;      // the bucket the emitter worked with
    uint16_t frame;     // nothing is drawn for a person above 10000
    int32_t thing;      // the Thing (above 0) or SimpleThing (below 0) drawn
    uint8_t shade;      // the shade row, 32 unshaded
    uint8_t direction;  // a person's facing against the view, 0 to 7
    uint16_t extra;     // the scale of a sprite frame
};

struct SortLine {
    int16_t x1, y1, x2, y2;
    uint8_t colour;
    uint8_t shade;  // the shade row the colour goes through, 32 unchanged
    uint8_t flags;  // kLineThick, kLineTranslucent
};

struct ScreenPoint {
    int16_t x, y;
    int16_t depth;  // the view depth
    uint16_t spare;
};

struct FloorTile {
    int16_t sx[4];  // corners A, B, D, C of the cell
    int16_t sy[4];
    uint32_t texture;  // the cell's textures record (textured tiles)
    uint8_t spare[4];
    uint16_t shade[4];  // 9.7: 0x4000 leaves colours unchanged, 0x7F00 the brightest
    uint8_t colour;     // untextured tiles
    uint8_t mode;       // a PolyMode
    uint8_t cell_flags;
    uint8_t cell_byte;  // the cell's byte before its structure column
    uint8_t overlay;    // crater rim 0 to 15
    uint16_t cell;      // z x 128 + x
};

#pragma pack(pop)

static_assert(sizeof(DrawListEntry) == 5);
static_assert(sizeof(SortSprite) == 16);
static_assert(offsetof(SortSprite, thing) == 8);
static_assert(offsetof(SortSprite, shade) == 12);
static_assert(sizeof(SortLine) == 11);
static_assert(sizeof(ScreenPoint) == 8);
static_assert(sizeof(FloorTile) == 39);
static_assert(offsetof(FloorTile, texture) == 16);
static_assert(offsetof(FloorTile, shade) == 24);
static_assert(offsetof(FloorTile, colour) == 32);
static_assert(offsetof(FloorTile, cell) == 37);

inline constexpr uint8_t kLineThick = 0x01;
inline constexpr uint8_t kLineTranslucent = 0x02;
