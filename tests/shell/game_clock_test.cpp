#include "shell/game_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/test/test_host.h"

namespace {

class GameClockTest : public ::testing::Test {
  protected:
    void SetUp() override { clock_use_virtual(true); }
    void TearDown() override {
        clock_use_virtual(false);
        clock_clear_fixed_calendar();
    }
};

TEST_F(GameClockTest, TicksAreHundredthsSinceTheStart) {
    EXPECT_EQ(get_ticks(), 0u);
    clock_advance_microseconds(1234567);
    EXPECT_EQ(get_ticks(), 123u);
    EXPECT_EQ(get_milliseconds(), 1230u);
}

TEST_F(GameClockTest, MillisecondsDoNotWrapAfterTwelveHours) {
    clock_advance_microseconds(12ull * 3600 * 1000000);
    EXPECT_EQ(get_ticks(), 4320000u);
    EXPECT_EQ(get_milliseconds(), 43200000u);
}

// A wait for the next tick ends on its first microsecond, wherever in a tick it starts, and
// the host is pumped at least once a millisecond meanwhile, so that an action due in the wait
// runs on time to the millisecond.
TEST_F(GameClockTest, AWaitForTheNextTickEndsOnItsFirstMicrosecondAndPumpsEveryMillisecond) {
    for (const uint64_t start : {0ull, 1ull, 4321ull, 9998ull, 9999ull, 10000ull, 123456ull}) {
        SCOPED_TRACE(start);
        auto test_host = std::make_unique<TestHost>();
        TestHost& host_in_use = *test_host;
        install_host(std::move(test_host));
        clock_use_virtual(true);
        clock_advance_microseconds(start);
        std::vector<uint64_t> runs;
        const uint64_t due = start + 2500;
        host_in_use.at(due, [&] { runs.push_back(clock_microseconds()); });
        // The wait's own first clock read takes a microsecond.
        const uint64_t next_tick = ((start + 1) / 10000 + 1) * 10000;
        wait_for_tick_change();
        EXPECT_EQ(clock_microseconds(), next_tick);
        if (due < next_tick) {
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_GE(runs[0], due);
            EXPECT_LT(runs[0], due + 1000);
        }
        // Ten rounds of a millisecond at most, not one for every microsecond.
        EXPECT_LE(host_in_use.pumps(), 3u * 12);
        shutdown_host_backend();
    }
}

TEST_F(GameClockTest, DateAndTimeComeFromTheCalendar) {
    clock_fix_calendar({.year = 1997,
                        .month = 3,
                        .day = 14,
                        .weekday = 5,
                        .hour = 23,
                        .minute = 59,
                        .second = 58,
                        .hundredths = 97});
    DateRecord date{};
    TimeRecord time{};
    EXPECT_EQ(get_date(&date), 1);
    EXPECT_EQ(get_time(&time), 1);
    EXPECT_EQ(date.day, 14);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.year, 1997);
    EXPECT_EQ(date.weekday, 5);
    EXPECT_EQ(time.hour, 23);
    EXPECT_EQ(time.minute, 59);
    EXPECT_EQ(time.second, 58);
    EXPECT_EQ(time.hundredths, 97);
}

}  // namespace
