/*
 * Checks a brick-and-paddle game that starts when a player's agent stands in a small rectangle of
 * the map holding weapon 7. The fixture resets the shared bonus_game state, the players and the
 * hooks, and the sample hook records sound numbers. Collision and item tests place one ball or
 * item by hand and run a single step. The state tests call run_bonus_game frame after frame and
 * follow it from waiting through intro and play to game over or completion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend/bonus_game.h"
#include "frontend/front_end_hooks.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "shell/mapwho.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "tests/shell/world_fixture.h"

namespace {

std::vector<uint16_t> sounds;

class BonusGameTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The 0xEE fill lets a test tell bytes the game wrote from bytes it left alone. The vector
        // gets its size before data() is taken, since a later resize could move the buffer.
        area_.assign(kBonusAreaStride * kBonusAreaHeight, 0xEE);
        // The rectangle runs from cell (10, 20) to (11, 21) with the far corner included: an agent
        // at (11, 21) starts the game, one at (12, 21) does not.
        reset_bonus_game(10, 20, 11, 21, area_.data());
        reset_front_end_hooks();
        sounds.clear();
        // Installed after the hooks are reset, or the reset would remove it.
        front_end_hooks.play_sample = [](int32_t, uint16_t sample, uint8_t, uint8_t, uint16_t,
                                         int8_t, uint8_t) { sounds.push_back(sample); };
        seed_bonus_random(1);
        network_game = 0;
        agent_count = 0;
        local_player = 0;
        players[0] = Player{};
        pointer_x = 320;  // the paddle in the middle
        bonus_game.level = 1;
    }
    void TearDown() override {
        // area_ dies with the fixture, so the game must let go of its pointer.
        reset_bonus_game(0, 0, 0, 0, nullptr);
        reset_front_end_hooks();
        game_flags &= ~(1u << 22);
        cheat_flags = 0;
        WorldTest::TearDown();
    }
    // An agent of the local player standing on the cell.
    static Thing* place_agent(int32_t cell_x, int32_t cell_z, uint8_t weapon) {
        const int16_t i = allocate_thing();
        Thing* t = thing_at(i);
        t->type = THING_TYPE_PERSON;
        t->flags = THING_FLAG_PLAYER_AGENT;
        t->current_weapon = weapon;
        t->x = cell_centre(cell_x);
        t->z = cell_centre(cell_z);
        link_thing_to_mapwho(i);
        players[0].agents[agent_count++] = i;
        return t;
    }
    // One ball, just above brick (column, row) and falling into it.
    static BonusBall& ball_over_brick(int32_t column, int32_t row) {
        // Emptying the pools first leaves one ball in play however often this is called. The
        // reference points into the pool, so it stands for that ball until the pools are emptied
        // again.
        return_bonus_pools();
        BonusBall& b = bonus_game.balls[take_bonus_ball()];
        // Bricks are 2048 wide and 1024 high. For column 5, row 3 the ball gets x = 10240 + 1024 =
        // 11264, the middle of the brick, and y = 3072 + 1792 - 256 = 4608.
        b.x = column * 2048 + 1024;
        b.y = row * 1024 + 0x700 - 0x100;
        b.vx = 0;
        b.vy = 0x200 << 8;
        return b;
    }
    static int count_balls() {
        int n = 0;
        for (int8_t i = bonus_game.used_balls; i >= 0; i = bonus_game.balls[i].next) ++n;
        return n;
    }
    std::vector<uint8_t> area_;
};

// The values match the sample rand() of the C standard for seed 1: 1 * 1103515245 + 12345 =
// 1103527590, and that shifted right by 16 bits is 16838.
TEST_F(BonusGameTest, TheGeneratorIsTheClassicOne) {
    seed_bonus_random(1);
    EXPECT_EQ(bonus_random(), 16838);
    EXPECT_EQ(bonus_random(), 5758);
    EXPECT_EQ(bonus_random(), 10113);
}

TEST_F(BonusGameTest, EveryLevelCountsItsBreakableBricks) {
    for (int level = 1; level <= kBonusLevels; ++level) {
        load_bonus_level(level);
        int breakable = 0;
        for (uint8_t brick : bonus_levels[level - 1].bricks)
            breakable += !(brick & kBrickEmpty) && brick != kBrickUnbreakable;
        EXPECT_EQ(bonus_game.bricks_left, breakable) << level;
        EXPECT_GT(breakable, 0) << level;
    }
    load_bonus_level(1);
    EXPECT_EQ(bonus_game.bricks_left, 48);
    load_bonus_level(2);
    EXPECT_EQ(bonus_game.bricks_left, 60);  // the twelve 0x35 do not count
}

struct BrickCase {
    uint8_t brick;
    int hits;  // balls sent at it
    uint8_t after;
    int32_t score;
    int32_t bricks_broken;
    uint16_t last_sound;
};

class BrickTable : public BonusGameTest, public testing::WithParamInterface<BrickCase> {};

TEST_P(BrickTable, BallsFromAbove) {
    const BrickCase& c = GetParam();
    empty_bonus_grid();
    bonus_game.grid[3 * kBonusColumns + 5] = c.brick;
    // High enough that no row of the table brings it to 0 and clears the level.
    bonus_game.bricks_left = 10;
    bonus_game.score = 0;
    for (int hit = 0; hit < c.hits; ++hit) {
        BonusBall& b = ball_over_brick(5, 3);
        run_bonus_physics_step();
        EXPECT_LT(b.vy, 0) << "bounced back up, hit " << hit;
    }
    EXPECT_EQ(bonus_game.grid[3 * kBonusColumns + 5] & ~kBrickFlash, c.after);
    EXPECT_EQ(bonus_game.score, c.score);
    EXPECT_EQ(10 - bonus_game.bricks_left, c.bricks_broken);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), c.last_sound);
}

// The high digit of a breakable brick is the number of hits it absorbs before the breaking one.
// 0x38 takes three hits at 10 points and the fourth breaks it for 30, which makes 60 and leaves
// 0x88. 0x35 is the unbreakable value: it stays as it is and scores nothing. The last sound is 72
// for a worn brick, 75 for a broken one and 74 for the unbreakable one.
INSTANTIATE_TEST_SUITE_P(Bricks, BrickTable,
                         testing::Values(BrickCase{0x00, 1, 0x80, 30, 1, 75},
                                         BrickCase{0x16, 1, 0x06, 10, 0, 72},
                                         BrickCase{0x16, 2, 0x86, 40, 1, 75},
                                         BrickCase{0x38, 4, 0x88, 60, 1, 75},
                                         BrickCase{0x35, 3, 0x35, 0, 0, 74}));

TEST_F(BonusGameTest, TheFloorLosesABallAndThePaddleSendsItBack) {
    bonus_game.paddle = 48;
    BonusBall& caught = ball_over_brick(0, 0);
    // One step of the paddle position is 256 of the ball's x, so 48 * 256 is over the paddle. The
    // ball falls from 0x3B80 and is stopped at 0x3C00 with its speed turned upwards.
    caught.x = 48 * 256;
    caught.y = 0x3B80;
    caught.vy = 0x100 << 8;
    run_bonus_physics_step();
    EXPECT_EQ(caught.y, 0x3C00);
    EXPECT_LT(caught.vy, 0);
    EXPECT_EQ(sounds.back(), 76);
    caught.x = 5 * 256;  // far from the paddle
    // The bounce left the speed negative, so it is set downwards again, large enough to be lost
    // from 0x3C00 in one step.
    caught.vy = 0x300 << 8;
    run_bonus_physics_step();
    EXPECT_EQ(count_balls(), 0);
}

// What one caught item leaves behind, starting from one ball, two lives, five bricks and the
// normal target width of 0x600.
struct ItemCase {
    uint8_t kind;
    int32_t target_width;
    int balls;
    int32_t lives;
    int32_t bricks_left;
};

class ItemTable : public BonusGameTest, public testing::WithParamInterface<ItemCase> {};

TEST_P(ItemTable, CaughtOverThePaddle) {
    const ItemCase& c = GetParam();
    bonus_game.paddle = 48;
    bonus_game.lives = 2;
    bonus_game.bricks_left = 5;
    BonusBall& b = ball_over_brick(0, 0);
    b.vx = b.vy = 4000;
    const int8_t i = take_bonus_item();
    // take_bonus_item has already linked the entry into the used list, so its next index is
    // written back unchanged; another value would break the list.
    bonus_game.items[i] = {c.kind, 48 * 256, 0x3B00 - 50, 100, bonus_game.items[i].next};
    update_bonus_items();
    EXPECT_EQ(bonus_game.used_items, -1);
    EXPECT_EQ(bonus_game.paddle_target_width, c.target_width);
    EXPECT_EQ(count_balls(), c.balls);
    EXPECT_EQ(bonus_game.lives, c.lives);
    EXPECT_EQ(bonus_game.bricks_left, c.bricks_left);
    if (c.kind == BONUS_ITEM_SLOW) {
        EXPECT_EQ(b.vx, 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(Items, ItemTable,
                         testing::Values(ItemCase{BONUS_ITEM_WIDE, 0xB00, 1, 2, 5},
                                         ItemCase{BONUS_ITEM_THIN, 0x400, 1, 2, 5},
                                         ItemCase{BONUS_ITEM_SLOW, 0x600, 1, 2, 5},
                                         ItemCase{BONUS_ITEM_DOUBLE, 0x600, 2, 2, 5},
                                         ItemCase{BONUS_ITEM_QUADRUPLE, 0x600, 4, 2, 5},
                                         ItemCase{BONUS_ITEM_LIFE, 0x600, 1, 3, 5},
                                         ItemCase{BONUS_ITEM_NEXT_LEVEL, 0x600, 1, 2, 0}));

TEST_F(BonusGameTest, AMissedItemFallsAwayAndTheWidthReturns) {
    bonus_game.paddle = 10;
    bonus_game.paddle_target_width = 0xB00;
    // Runs out in this update, so the width falls back from 0xB00 to 0x600 in the same call that
    // drops the item.
    bonus_game.widening_timer = 1;
    const int8_t i = take_bonus_item();
    bonus_game.items[i] = {BONUS_ITEM_LIFE, 80 * 256, 0x3E00 - 10, 100, bonus_game.items[i].next};
    update_bonus_items();
    EXPECT_EQ(bonus_game.used_items, -1);
    EXPECT_EQ(bonus_game.lives, 0);
    EXPECT_EQ(bonus_game.paddle_target_width, 0x600);
    EXPECT_EQ(sounds, std::vector<uint16_t>{71});
}

struct TriggerCase {
    const char* name;
    int32_t cell_x, cell_z;
    uint8_t weapon;
    bool destroyed;
    uint8_t network;
    bool starts;
};

class TriggerTable : public BonusGameTest, public testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerTable, AgentInTheRectangle) {
    const TriggerCase& c = GetParam();
    Thing* agent = place_agent(c.cell_x, c.cell_z, c.weapon);
    if (c.destroyed) agent->flags |= THING_FLAG_DESTROYED;
    network_game = c.network;
    run_bonus_game();
    EXPECT_EQ(bonus_game.state, c.starts ? BONUS_INTRO : BONUS_WAITING);
    EXPECT_EQ((game_flags >> 22) & 1, c.starts ? 1u : 0u);
    network_game = 0;
}

// The refused rows break one condition apiece, so a failing row points to the check that went
// wrong.
INSTANTIATE_TEST_SUITE_P(Trigger, TriggerTable,
                         testing::Values(TriggerCase{"Persuadertron", 11, 21, 7, false, 0, true},
                                         TriggerCase{"OtherWeapon", 11, 21, 6, false, 0, false},
                                         TriggerCase{"Outside", 12, 21, 7, false, 0, false},
                                         TriggerCase{"Destroyed", 10, 20, 7, true, 0, false},
                                         TriggerCase{"NetworkGame", 10, 20, 7, false, 1, false}),
                         [](const testing::TestParamInfo<TriggerCase>& info) {
                             return info.param.name;
                         });

TEST_F(BonusGameTest, TheLastBallLostEndsTheGameAndANewOneFollows) {
    place_agent(10, 20, 7);
    run_bonus_game();
    ASSERT_EQ(bonus_game.state, BONUS_INTRO);
    for (int f = 0; f < 90; ++f) run_bonus_game();
    ASSERT_EQ(bonus_game.state, BONUS_PLAY);
    EXPECT_EQ(bonus_game.bricks_left, 48);
    // No life and no ball left, as after the last ball has gone through the floor.
    bonus_game.lives = 0;
    return_bonus_pools();
    run_bonus_game();
    ASSERT_EQ(bonus_game.state, BONUS_BALL_LOST);
    EXPECT_EQ(sounds.back(), 73);
    for (int f = 0; f < 30; ++f) run_bonus_game();
    EXPECT_EQ(bonus_game.state, BONUS_GAME_OVER);
    // Game over holds for 99 further frames and ends on the hundredth, which starts a new game at
    // level 1 with two lives.
    for (int f = 0; f < 99; ++f) run_bonus_game();
    EXPECT_EQ(bonus_game.state, BONUS_GAME_OVER);
    run_bonus_game();
    EXPECT_EQ(bonus_game.state, BONUS_INTRO);
    EXPECT_EQ(bonus_game.lives, 2);
    EXPECT_EQ(bonus_game.level, 1);
}

TEST_F(BonusGameTest, ClearingTheTenthLevelRewardsOnlyAgentsWithoutTheMod) {
    Thing* plain = place_agent(10, 20, 7);
    Thing* modded = place_agent(10, 20, 1);
    plain->mods = 0x0012;
    modded->mods = 0x2000;
    run_bonus_game();
    bonus_game.state = BONUS_PLAY;
    bonus_game.level = 10;
    bonus_game.bricks_left = 0;
    run_bonus_game();
    ASSERT_EQ(bonus_game.state, BONUS_COMPLETED);
    for (int f = 0; f < 150; ++f) run_bonus_game();
    EXPECT_EQ(plain->mods & 0x0FFF, 0x0012);
    // The top four bits were empty and now hold 1 to 4, so 0x0012 ends between 0x1012 and 0x4012.
    // The other agent already had 2 there and keeps it.
    EXPECT_NE(plain->mods & 0xF000, 0);
    EXPECT_LE(plain->mods >> 12, 4);
    EXPECT_EQ(modded->mods, 0x2000);
    EXPECT_EQ(bonus_game.state, BONUS_INTRO);
    EXPECT_TRUE(cheat_flags & CHEAT_FLAG_BONUS_DONE);
}

TEST_F(BonusGameTest, LeavingTheRectangleStopsTheGameAndClearsTheArea) {
    Thing* agent = place_agent(10, 20, 7);
    for (int f = 0; f < 100; ++f) run_bonus_game();
    ASSERT_EQ(bonus_game.state, BONUS_PLAY);
    // The agent has not moved: changing away from weapon 7 counts as leaving.
    agent->current_weapon = 1;
    run_bonus_game();
    EXPECT_EQ(bonus_game.state, BONUS_WAITING);
    EXPECT_EQ(bonus_game.used_balls, -1);
    EXPECT_EQ(area_[30 * kBonusAreaStride + 40], 0);
    EXPECT_EQ(area_[30 * kBonusAreaStride + 96], 0xEE);  // outside the area, untouched
}

}  // namespace
