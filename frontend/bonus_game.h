// The hidden brick-breaker game: an agent with the Persuadertron standing in the map's bonus
// rectangle starts it, and it is drawn into a 96 x 64 area of a texture page that the city's
// screens show. Positions are in 1/256 pixel of the area, velocities in 1/65536 pixel a
// physics step.
#pragma once

#include <cstdint>

#include "shell/bonus_area.h"

inline constexpr int32_t kBonusColumns = 12, kBonusRows = 10;
inline constexpr int32_t kBonusBricks = kBonusColumns * kBonusRows;
inline constexpr int32_t kBonusLevels = 10;
inline constexpr int32_t kBonusBalls = 31, kBonusItems = 15;

// Brick bytes.
inline constexpr uint8_t kBrickEmpty = 0x80, kBrickFlash = 0x40;
inline constexpr uint8_t kBrickUnbreakable = 0x35;

enum BonusState : uint8_t {
    BONUS_WAITING = 0,
    BONUS_INTRO = 1,
    BONUS_PLAY = 2,
    BONUS_BALL_LOST = 3,
    BONUS_GAME_OVER = 4,
    BONUS_COMPLETED = 5,
};

enum BonusItemKind : uint8_t {
    BONUS_ITEM_WIDE = 0,
    BONUS_ITEM_THIN = 1,
    BONUS_ITEM_SLOW = 2,
    BONUS_ITEM_DOUBLE = 3,
    BONUS_ITEM_QUADRUPLE = 4,
    BONUS_ITEM_LIFE = 5,
    BONUS_ITEM_NEXT_LEVEL = 6,
};

struct BonusBall {
    int32_t x, y;
    int32_t previous_x, previous_y;
    int32_t new_x, new_y;
    int32_t vx, vy;
    int8_t next;  // in its list, -1 ends it
};

struct BonusItem {
    uint8_t kind;
    int32_t x, y;
    int32_t fall_speed;
    int8_t next;
};

struct BonusLevel {
    const char* title;
    uint8_t bricks[kBonusBricks];  // row by row
};
extern const BonusLevel bonus_levels[kBonusLevels];

struct BonusGame {
    uint8_t state;
    int32_t intro_timer, message_timer, game_over_timer, end_timer;
    int32_t level;  // 1 .. 10
    int32_t lives;
    int32_t score;
    int32_t bricks_left;
    int32_t paddle;  // pixels, the paddle's centre
    int32_t paddle_half_width;
    int32_t paddle_width, paddle_target_width;  // 1/256 pixel
    int32_t widening_timer;
    uint8_t ball_colour, paddle_colour;
    uint8_t brick_colours[9];
    int32_t x0, z0, x1, z1;  // the trigger rectangle, cells
    uint8_t grid[kBonusBricks];
    BonusBall balls[kBonusBalls];
    BonusItem items[kBonusItems];
    int8_t free_balls, used_balls, free_items, used_items;
    uint8_t* area;  // pixel (x, y) is area[y * 256 + x]
};
extern BonusGame bonus_game;

// The generator of the game's own numbers (0 .. 32767), the standard library's classic one;
// the front end seeds it at every mission launch.
void seed_bonus_random(uint32_t seed);
int32_t bonus_random();

void run_bonus_game();
// Resets the game with its trigger rectangle (map cells, x0 <= x1, z0 <= z1) and the area of
// a texture page it is drawn into (none: nothing is drawn).
void reset_bonus_game(int32_t x0, int32_t z0, int32_t x1, int32_t z1, uint8_t* drawing_area);
// 1 when a living agent of a player holds the Persuadertron inside the rectangle.
int32_t check_bonus_game_trigger();
void load_bonus_level(int32_t level);

// The parts of a frame, for the frame and its tests.
int32_t bonus_speed(int32_t vx, int32_t vy);
int32_t bonus_speed_limit();
void run_bonus_physics_step();
void update_bonus_items();
// Brings on one ball at the start position in place of all others.
void serve_bonus_ball();
int8_t take_bonus_ball();
int8_t take_bonus_item();
void return_bonus_pools();
void empty_bonus_grid();
void split_bonus_balls();
void place_paddle_at_pointer();
void draw_bonus_game(bool with_hud);
void draw_bonus_text(int32_t x, int32_t y, const char* text, uint8_t colour);
void clear_bonus_area();
