// The count of stations in a session's mask, which a host started from the command line waits
// on before it starts the game: every player's bit counts, the first and the last alike.
#include <gtest/gtest.h>

#include <cstdint>

#include "frontend/network_launch.h"

namespace {

TEST(StationCountTest, EveryPlayersBitCounts) {
    const struct {
        uint8_t mask;
        uint8_t stations;
    } cases[] = {
        {0x00, 0}, {0x01, 1}, {0x02, 1}, {0x80, 1}, {0x03, 2},
        {0x81, 2}, {0x7F, 7}, {0xFE, 7}, {0xFF, 8},
    };
    for (const auto& c : cases) EXPECT_EQ(count_stations(c.mask), c.stations) << int{c.mask};
}

}  // namespace
