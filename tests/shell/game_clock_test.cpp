#include "shell/game_clock.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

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
