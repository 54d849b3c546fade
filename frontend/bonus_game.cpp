/*
 * Runs the brick-breaker one frame at a time as a state machine: run_bonus_game calls the routine
 * for the current state, and that routine moves things, draws them and picks the next state. All
 * of it works on the one shared bonus_game record. A cleared level goes back through the intro,
 * which loads the next level, while a lost ball costs a life or ends the game. The trigger is
 * tested again after the routine, so the game is dropped as soon as no agent qualifies.
 * reset_bonus_game must come first, because it builds the ball and item lists.
 */
#include "frontend/bonus_game.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/front_end_hooks.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "shell/colour_tables.h"
#include "shell/map_grid.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/cell_walk.h"

BonusGame bonus_game{};

namespace {

constexpr uint8_t kPersuadertron = 7;
constexpr int32_t kIntroFrames = 90, kServeAt = 60, kMessageFrames = 80;
constexpr int32_t kGameOverFrames = 100, kEndFrames = 150;
constexpr int32_t kLivesAtStart = 2;
// A ball at level 10's speed limit of 92160 moves about 1.4 pixels a step, less than the 4 pixels
// of a brick row, so it lands in a brick instead of passing over it.
constexpr int32_t kStepsPerFrame = 4;
constexpr uint16_t kLevelDoneSample = 70, kBallLostSample = 73;
constexpr uint16_t kCategory4Mods = 0xF000;
constexpr int kCategory4Shift = 12;
constexpr uint8_t kShiftAlone = 1;

uint32_t bonus_seed = 1;

BonusGame& g = bonus_game;

// bricks_left is not set here: run_intro loads the level at kServeAt, and until then the grid
// stays empty. The ball and item lists are left as they are.
void new_game_at_level_1() {
    g.state = BONUS_INTRO;
    g.intro_timer = kIntroFrames;
    empty_bonus_grid();
    g.score = 0;
    g.level = 1;
    g.lives = kLivesAtStart;
}

void run_physics() {
    for (int step = 0; step < kStepsPerFrame; ++step) run_bonus_physics_step();
}

void show_centred(const char* text) {
    // A character takes 4 pixels, the last of them blank. 18 characters start at 49 - 36 = 13 and
    // end at pixel 83, which centres them on 48.
    draw_bonus_text(49 - 2 * static_cast<int32_t>(std::strlen(text)), 52, text, colour_light_grey);
}

void run_intro() {
    clear_bonus_area();
    --g.intro_timer;
    place_paddle_at_pointer();
    if (g.intro_timer > kServeAt) {
        // The timer is already 89 on the first frame, so the shade row starts at 30, drops by 2 a
        // frame and stays at 0 from timer 74 on.
        const int32_t row = std::max(32 - 2 * (kIntroFrames - g.intro_timer), 0);
        g.ball_colour = shade_table[row * 256 + colour_white];
        run_physics();  // the last level's balls keep moving
    } else {
        g.ball_colour = colour_white;
    }
    update_bonus_items();
    draw_bonus_game(true);
    if (g.intro_timer >= kServeAt) {
        char text[32];
        std::snprintf(text, sizeof text, "ENTERING LEVEL : %d", static_cast<int>(g.level));
        show_centred(text);
    } else if (g.level >= 1 && g.level <= kBonusLevels) {
        show_centred(bonus_levels[g.level - 1].title);
    }
    // Tested for equality so that the level is loaded and the ball served exactly once. Physics no
    // longer runs in this state, so the new ball hangs at its start position until play begins.
    if (g.intro_timer == kServeAt) {
        load_bonus_level(g.level);
        serve_bonus_ball();
    }
    if (g.intro_timer <= 0) g.state = BONUS_PLAY;
}

void run_play() {
    clear_bonus_area();
    place_paddle_at_pointer();
    run_physics();
    update_bonus_items();
    draw_bonus_game(true);
    if (g.used_balls < 0) {
        g.state = BONUS_BALL_LOST;
        g.message_timer = kMessageFrames;
        play_front_end_sample(kBallLostSample, kSamplePlayRestart);
    }
    if (key_table[KEY_N] && shift_state == kShiftAlone) {
        ++g.lives;
        g.bricks_left = 0;
    }
    // This comes after the lost-ball test on purpose: when the last brick and the last ball go in
    // the same frame, the state set below replaces BONUS_BALL_LOST and no life is lost.
    if (g.bricks_left != 0) return;
    if (g.level >= kBonusLevels) {
        g.state = BONUS_COMPLETED;
        g.end_timer = kEndFrames;
    } else {
        g.state = BONUS_INTRO;
        g.intro_timer = kIntroFrames;
    }
    empty_bonus_grid();
    play_front_end_sample(kLevelDoneSample, kSamplePlayRestart);
    ++g.level;
}

void run_ball_lost() {
    clear_bonus_area();
    --g.message_timer;
    place_paddle_at_pointer();
    update_bonus_items();
    draw_bonus_game(true);
    draw_bonus_text(30, 52, "BAD LUCK!", colour_light_grey);
    // The life is taken 30 frames into the message, so an extra-life item caught before then still
    // counts. With 2 lives at the start a player has three balls: the third loss finds 0 and ends
    // the game.
    if (g.message_timer == 50) {
        if (g.lives <= 0) {
            g.state = BONUS_GAME_OVER;
            g.game_over_timer = kGameOverFrames;
            return;
        }
        --g.lives;
    }
    if (g.message_timer == 40) serve_bonus_ball();
    if (g.message_timer <= 0) g.state = BONUS_PLAY;
}

void run_game_over() {
    clear_bonus_area();
    --g.game_over_timer;
    place_paddle_at_pointer();
    update_bonus_items();
    draw_bonus_game(true);
    draw_bonus_text(30, 52, "GAME OVER", colour_light_grey);
    if (g.game_over_timer <= 0) new_game_at_level_1();
}

// The reward goes to agents who have no body mod of the fourth category yet.
void award_squad() {
    // run_completed calls this on every frame of its countdown. The level given is 1 to 4, so the
    // category bits become non-zero and later calls pass the agent over; a draw of 2 gives level 3
    // and sets 0x3000.
    const Player& local = local_player_record();
    for (int32_t j = 0; j < agent_count && j < kAgentSlots; ++j) {
        Thing* agent = things ? live_thing(local.agents[j]) : nullptr;
        if (!agent || (agent->mods & kCategory4Mods)) continue;
        const auto level = static_cast<uint16_t>((game_random() & 3) + 1);
        agent->mods = static_cast<uint16_t>(agent->mods | (level << kCategory4Shift));
    }
}

void run_completed() {
    clear_bonus_area();
    --g.end_timer;
    draw_bonus_text(18, 10, "CONGRATULATIONS", colour_yellow);
    draw_bonus_text(10, 16, "BONUS GAME COMPLETE", colour_yellow);
    draw_bonus_text(28, 30, "BONUS ITEM", colour_white);
    draw_bonus_text(34, 38, "AWARDED", colour_white);
    award_squad();
    if (g.end_timer > 0) return;
    return_bonus_pools();
    new_game_at_level_1();
    cheat_flags |= CHEAT_FLAG_BONUS_DONE;
}

bool is_triggering_agent(int16_t index) {
    const Thing* t = index > 0 ? live_thing(index) : nullptr;
    return t && t->type == THING_TYPE_PERSON && (t->flags & THING_FLAG_PLAYER_AGENT) &&
           !(t->flags & THING_FLAG_DESTROYED) && t->current_weapon == kPersuadertron;
}

}  // namespace

void seed_bonus_random(uint32_t seed) {
    bonus_seed = seed;
}

int32_t bonus_random() {
    // The unsigned product wraps at 32 bits, which the sequence relies on. Seed 1 gives
    // 1103527590, whose bits 16 to 30 are 16838.
    bonus_seed = bonus_seed * 1103515245u + 12345u;
    return static_cast<int32_t>((bonus_seed >> 16) & 0x7FFF);
}

void reset_bonus_game(int32_t x0, int32_t z0, int32_t x1, int32_t z1, uint8_t* drawing_area) {
    g.x0 = x0;
    g.z0 = z0;
    g.x1 = x1;
    g.z1 = z1;
    const uint8_t colours[8] = {colour_red,  colour_green,  colour_blue,       colour_white,
                                colour_grey, colour_yellow, colour_light_grey, colour_magenta};
    for (int i = 0; i < 8; ++i) g.brick_colours[i] = shade_table[32 * 256 + colours[i]];
    g.brick_colours[8] = shade_table[48 * 256 + colour_dark_grey];
    g.paddle_colour = colour_white;
    empty_bonus_grid();
    return_bonus_pools();
    g.paddle_width = g.paddle_target_width = 0x600;
    // paddle_width measures from the centre to one end, in 1/256 pixel: 0x600 gives 6 pixels a
    // side, a paddle 12 pixels wide.
    g.paddle_half_width = g.paddle_width >> 8;
    g.widening_timer = 0;
    g.area = drawing_area;
    g.state = BONUS_WAITING;
}

int32_t check_bonus_game_trigger() {
    // Each station would run its own game from its own mouse and award its own squad from the
    // shared generator: in a network game the bonus game never starts.
    bool found = false;
    if (!network_game && my_big_map && things) {
        for (int32_t x = g.x0; x <= g.x1 && !found; ++x)
            for (int32_t z = g.z0; z <= g.z1 && !found; ++z)
                for (int16_t index : things_on_cell(x, z))
                    if ((found = is_triggering_agent(index))) break;
    }
    // Written on every call, found or not, so the flag also goes out when the agent leaves or the
    // early conditions fail.
    game_flags = found ? game_flags | GAME_FLAG_BONUS_GAME : game_flags & ~GAME_FLAG_BONUS_GAME;
    return found ? 1 : 0;
}

void load_bonus_level(int32_t level) {
    if (level < 1 || level > kBonusLevels) return;
    std::memcpy(g.grid, bonus_levels[level - 1].bricks, kBonusBricks);
    g.bricks_left = 0;
    // Unbreakable bricks are not counted, otherwise bricks_left could not reach 0 by play and the
    // level would not end.
    for (uint8_t brick : g.grid)
        if (!(brick & kBrickEmpty) && brick != kBrickUnbreakable) ++g.bricks_left;
}

void run_bonus_game() {
    switch (g.state) {
        case BONUS_WAITING:
            if (check_bonus_game_trigger() == 1) new_game_at_level_1();
            return;
        case BONUS_INTRO:
            run_intro();
            break;
        case BONUS_PLAY:
            run_play();
            break;
        case BONUS_BALL_LOST:
            run_ball_lost();
            break;
        case BONUS_GAME_OVER:
            run_game_over();
            break;
        default:
            run_completed();
            break;
    }
    if (check_bonus_game_trigger() == 1) return;
    g.state = BONUS_WAITING;
    empty_bonus_grid();
    clear_bonus_area();
    return_bonus_pools();
}
