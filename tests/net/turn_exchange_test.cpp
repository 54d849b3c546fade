// The level restart after a check error: the stations' worlds have parted, and the level
// they start again must come out alike on every one of them.
#include <gtest/gtest.h>

#include <cstdint>

#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "net/turn_exchange.h"
#include "shell/services/random.h"
#include "shell/services/start_up_settings.h"

namespace {

uint32_t seed_at_level_start = 0;

TEST(TurnExchange, TheRestartAfterACheckErrorSeedsTheGeneratorBeforeTheLevelStarts) {
    const TurnExchangeCalls saved = turn_exchange_calls;
    turn_exchange_calls.restart_level = [] { seed_at_level_start = random_seed; };
    // What this station's parted world left in its generator.
    random_seed = 0x12345678;
    key_table[KEY_ESC] = 1;  // the check-error message waits for no one
    restart_after_check_error();
    key_table[KEY_ESC] = 0;
    turn_exchange_calls = saved;
    network_game = 0;
    EXPECT_EQ(seed_at_level_start, kInitialRandomSeed);
}

}  // namespace
