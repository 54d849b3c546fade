// A wait of the links on the virtual clock that a program without a display keeps: the clock
// moves on by the real time the wait took, times the link's scale, but a busy machine that
// holds the waiting program up does not run the clock on past the wait asked for: that would
// give up a peer that is only slow.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "platform/clock.h"
#include "platform/ipx_udp.h"
#include "tests/net/held_up_machine.h"
#include "tests/net/net_fixture.h"

namespace {

class LinkWaitClockTest : public NetTest {};

TEST_F(LinkWaitClockTest, AWaitOnTheSocketHeldUpByABusyMachineCountsAsLongAsItAsked) {
    constexpr uint32_t kAsked = 10000, kScale = 200;
    set_ipx_time_scale(kScale);
    const uint64_t before = clock_microseconds();
    {
        const HeldUpMachine busy(std::chrono::milliseconds(50));
        ipx_driver().wait(kAsked);  // nothing comes
    }
    const uint64_t counted = clock_microseconds() - before;
    EXPECT_GT(counted, 0u);
    EXPECT_LE(counted, uint64_t{kAsked} * kScale);  // held up, 60 ms of real time
}

}  // namespace
