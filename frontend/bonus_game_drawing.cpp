// The game's picture in its 96 x 64 area: bricks, balls, paddle, falling letters, the head-up
// display and a 3 x 5 pixel font.
#include <cstdio>
#include <cstring>

#include "frontend/bonus_game.h"
#include "shell/colour_tables.h"

namespace {

// Three pixels of glyph and one blank column.
constexpr int32_t kGlyphAdvance = 4;
constexpr int32_t kPaddleRow = 61;

BonusGame& g = bonus_game;

// Five rows a glyph; bits 2, 1 and 0 light the left, middle and right pixel.
struct Glyph {
    char c;
    uint8_t rows[5];
};
constexpr Glyph kBonusGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 3, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}},
    {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}}, {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}},
    {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}}, {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}},
    {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}}, {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}},
    {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}}, {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}},
    {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}}, {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}},
    {'!', {2, 2, 2, 0, 2}}, {'.', {0, 0, 0, 0, 2}}, {':', {0, 2, 0, 2, 0}}, {'?', {6, 1, 2, 0, 2}},
};

const Glyph* glyph_of(char c) {
    for (const Glyph& glyph : kBonusGlyphs)
        if (glyph.c == c) return &glyph;
    return nullptr;
}

// The drawing of bricks, balls, paddle, items and text goes through this clip, so callers may pass
// positions partly or wholly outside the area, and a missing area draws nothing.
void plot(int32_t x, int32_t y, uint8_t colour) {
    if (!g.area || x < 0 || y < 0 || x >= kBonusAreaWidth || y >= kBonusAreaHeight) return;
    g.area[y * kBonusAreaStride + x] = colour;
}

uint8_t shaded(int32_t row, uint8_t colour) {
    return shade_table[row * 256 + colour];
}

void draw_brick(int32_t column, int32_t row) {
    // Taken by reference because drawing changes the grid: the flash bit that a hit sets is shown
    // once in white and cleared here, so a struck brick flashes for a single drawn frame.
    uint8_t& brick = g.grid[row * kBonusColumns + column];
    if (brick & kBrickEmpty) return;
    const uint8_t index = brick & 15;
    // The low four bits can reach 15 but there are nine colours, so 9 to 15 fall back to colour 0.
    uint8_t colour = index < 9 ? g.brick_colours[index] : g.brick_colours[0];
    if (brick & kBrickFlash) {
        colour = colour_white;
        brick &= static_cast<uint8_t>(~kBrickFlash);
    }
    // Bits 4 and 5 hold the extra hits a brick still takes. The bevel marks such a brick and
    // disappears once they are used up.
    const bool bevel = (brick & 0x30) != 0;
    // Must agree with the brick constants of the physics: 8 pixels a column, 4 a row, first row at
    // 7. Only 7 x 3 pixels are painted, which leaves a one-pixel gap between neighbours.
    const int32_t x0 = 8 * column, y0 = 4 * row + 7;
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 7; ++x) {
            uint8_t c = colour;
            if (bevel && (y == 0 || x == 0))
                c = translucency_table[colour];
            else if (bevel && x == 6)
                c = shaded(24, colour);
            plot(x0 + x, y0 + y, c);
        }
    }
}

// A 3 x 3 square around the ball's centre; the four corners use another shade row to make it look
// round. The collision tests use the centre alone.
void draw_ball(const BonusBall& b) {
    const int32_t cx = b.x >> 8, cy = b.y >> 8;
    const uint8_t corner = shaded(20, g.ball_colour);
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
            plot(cx + dx, cy + dy, dx != 0 && dy != 0 ? corner : g.ball_colour);
}

void draw_paddle() {
    const int32_t h = g.paddle_half_width;
    // The right end is excluded, so a half width of 6 paints 12 pixels, from paddle - 6 to paddle
    // + 5.
    for (int32_t x = g.paddle - h; x < g.paddle + h; ++x) {
        plot(x, kPaddleRow, g.paddle_colour);
        plot(x, kPaddleRow + 1, shaded(20, g.paddle_colour));
    }
}

uint8_t item_colour(uint8_t kind) {
    switch (kind) {
        case BONUS_ITEM_WIDE:
        case BONUS_ITEM_THIN:
            return colour_blue;
        case BONUS_ITEM_SLOW:
            return colour_green;
        case BONUS_ITEM_DOUBLE:
        case BONUS_ITEM_QUADRUPLE:
            return colour_yellow;
        case BONUS_ITEM_LIFE:
            return colour_red;
        default:
            return colour_white;
    }
}

void draw_item(const BonusItem& item) {
    // Indexed by BonusItemKind, so the letters must stay in the order of that enum.
    static constexpr char kLetters[] = "WTSDQXN";
    const char letter[2] = {kLetters[item.kind < 7 ? item.kind : 6], 0};
    // A new shade on each draw makes the letter flicker. It takes a number from the same generator
    // as the physics, so drawing an item also changes the later bounces and drops.
    const uint8_t colour = shaded(bonus_random() & 63, item_colour(item.kind));
    // Moves one pixel left and two up so that the 3 x 5 glyph is centred on the item's position.
    draw_bonus_text((item.x - 256) >> 8, (item.y - 512) >> 8, letter, colour);
}

void draw_hud() {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(g.score));
    draw_bonus_text(1, 1, text, colour_white);
    std::snprintf(text, sizeof text, "%d", static_cast<int>(g.level));
    draw_bonus_text(48 - 2 * static_cast<int32_t>(std::strlen(text)), 1, text, colour_white);
    // Lives are dashes of 4 pixels with a gap of 1, laid from right to left: the first covers 91
    // to 94, the second 86 to 89. The cap of 16 stops the row at pixel 16.
    for (int32_t life = 0; life < g.lives && life < 16; ++life)
        for (int32_t x = 91 - 5 * life; x <= 94 - 5 * life; ++x) plot(x, 2, g.paddle_colour);
}

}  // namespace

void clear_bonus_area() {
    if (!g.area) return;
    // Cleared row by row because the area is only part of a wider page; one block fill would wipe
    // the pixels beside it.
    for (int32_t y = 0; y < kBonusAreaHeight; ++y)
        std::memset(g.area + y * kBonusAreaStride, 0, kBonusAreaWidth);
}

void draw_bonus_text(int32_t x, int32_t y, const char* text, uint8_t colour) {
    for (; *text; ++text, x += kGlyphAdvance) {
        const Glyph* glyph = glyph_of(*text);
        // A character without a glyph, such as a space or a lower-case letter, still advances x
        // and so leaves a blank cell.
        if (!glyph) continue;
        for (int32_t row = 0; row < 5; ++row)
            for (int32_t bit = 0; bit < 3; ++bit)
                if (glyph->rows[row] & (4 >> bit)) plot(x + bit, y + row, colour);
    }
}

void draw_bonus_game(bool with_hud) {
    if (with_hud) draw_hud();
    for (int32_t row = 0; row < kBonusRows; ++row)
        for (int32_t column = 0; column < kBonusColumns; ++column) draw_brick(column, row);
    // Later parts paint over earlier ones: balls cover bricks, and falling items cover everything
    // else.
    for (int8_t i = g.used_balls; i >= 0; i = g.balls[i].next) draw_ball(g.balls[i]);
    draw_paddle();
    for (int8_t i = g.used_items; i >= 0; i = g.items[i].next) draw_item(g.items[i]);
}
