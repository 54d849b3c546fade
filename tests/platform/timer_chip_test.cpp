// The timer chip's channel 0: a divisor written through the command and data ports, and the
// count, latched, running down from it at the chip's rate on the game's clock.
#include "platform/timer_chip.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/ports.h"

namespace {

class TimerChip : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_ports();
        clock_use_virtual(true);
        install_timer_chip();
    }
    void TearDown() override {
        clock_use_virtual(false);
        reset_ports();
    }
    static void program(uint32_t divisor) {
        port_out8(kTimerCommandPort, kTimerProgramChannel0);
        port_out8(kTimerChannel0Port, static_cast<uint8_t>(divisor));
        port_out8(kTimerChannel0Port, static_cast<uint8_t>(divisor >> 8));
    }
    static uint32_t latched_count() {
        port_out8(kTimerCommandPort, kTimerLatchChannel0);
        const uint32_t low = port_in8(kTimerChannel0Port);
        return low | uint32_t{port_in8(kTimerChannel0Port)} << 8;
    }
};

TEST_F(TimerChip, TheCountRunsDownFromTheDivisorAtTheChipsRate) {
    EXPECT_EQ(timer_chip_divisor(), kTimerSlowestDivisor);
    program(5965);  // 200 interrupts a second
    EXPECT_EQ(timer_chip_divisor(), 5965u);
    // Written again for each case, the count starts from the divisor again.
    const struct {
        uint64_t microseconds;  // since the divisor was written
        uint32_t count;
    } cases[] = {
        {0, 5965},
        {1000, 5965 - 1193},                 // a millisecond: 1,193.181 chip ticks
        {4999, 5965 - 5964},                 // the last count before it starts again
        {5000, 5965},                        // 5,965.9 chip ticks: round again
        {12000, 5965 - (14318 - 2 * 5965)},  // two rounds and more
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.microseconds);
        program(5965);
        clock_advance_microseconds(c.microseconds);
        EXPECT_EQ(latched_count(), c.count);
    }
}

// The latch holds the count of its moment while the two bytes are read.
TEST_F(TimerChip, TheLatchedCountIsTheCountOfItsMoment) {
    program(1000);
    clock_advance_microseconds(100);  // 119 chip ticks
    port_out8(kTimerCommandPort, kTimerLatchChannel0);
    const uint32_t low = port_in8(kTimerChannel0Port);
    clock_advance_microseconds(300);
    EXPECT_EQ(low | uint32_t{port_in8(kTimerChannel0Port)} << 8, 881u);
}

TEST_F(TimerChip, ADivisorOfZeroIsTheBiosRate) {
    program(5965);
    program(0);
    EXPECT_EQ(timer_chip_divisor(), kTimerSlowestDivisor);
    clock_advance_microseconds(1000);
    EXPECT_EQ(latched_count(), kTimerSlowestDivisor - 1193);
}

}  // namespace
