// Kit timers on the virtual clock: their rate, what a callback may do, missed ticks and the
// timer chip's divisor.
#include <vector>

#include "audio/kit/kit_timers.h"
#include "tests/audio/kit_fixture.h"

namespace {

using TimersTest = KitTest;

int ticks_a = 0, ticks_b = 0;
std::vector<char> order;
KitTimer self_releasing = kNoKitTimer;

void tick_a() {
    ++ticks_a;
    order.push_back('a');
}
void tick_b() {
    ++ticks_b;
    order.push_back('b');
}
void release_myself() {
    ++ticks_a;
    AIL_release_timer_handle(self_releasing);
}

// Advances the clock in steps of `step` microseconds, pumping after each.
void run_for(uint64_t microseconds, uint64_t step) {
    for (uint64_t t = 0; t < microseconds; t += step) {
        clock_advance_microseconds(step);
        host_pump();
    }
}

class TimersFixture : public TimersTest {
  protected:
    void SetUp() override {
        TimersTest::SetUp();
        ticks_a = ticks_b = 0;
        order.clear();
    }
};

TEST_F(TimersFixture, ATimerTicksAtItsRateFromOnePeriodAfterItsStart) {
    const KitTimer timer = AIL_register_timer(tick_a);
    AIL_set_timer_frequency(timer, 20);
    AIL_start_timer(timer);
    run_for(49000, 1000);
    EXPECT_EQ(ticks_a, 0);
    run_for(951000, 1000);
    EXPECT_EQ(ticks_a, 20);
    AIL_stop_timer(timer);
    run_for(200000, 1000);
    EXPECT_EQ(ticks_a, 20);
}

TEST_F(TimersFixture, TicksMissedBetweenPumpsAreDeliveredInTimeOrder) {
    const KitTimer a = AIL_register_timer(tick_a);
    const KitTimer b = AIL_register_timer(tick_b);
    AIL_set_timer_frequency(a, 10);
    AIL_set_timer_period(b, 150000);
    AIL_start_timer(a);
    AIL_start_timer(b);
    clock_advance_microseconds(300000);
    host_pump();
    // a at 100, 200, 300 ms; b at 150, 300 ms.
    EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'a', 'a', 'b'}));
}

// A pump with nothing due skips the timers; each change made between pumps must still count.
TEST_F(TimersFixture, ChangesBetweenPumpsTakeEffectAtTheNextPump) {
    const KitTimer slow = AIL_register_timer(tick_a);
    AIL_set_timer_period(slow, 100000);
    AIL_start_timer(slow);
    run_for(50000, 1000);  // pumps with nothing due
    const KitTimer quick = AIL_register_timer(tick_b);
    AIL_set_timer_period(quick, 10000);
    AIL_start_timer(quick);  // due before the slow one
    run_for(10000, 1000);
    EXPECT_EQ(ticks_b, 1);
    AIL_set_timer_period(slow, 5000);  // the next tick stays where it was: at 100 ms
    AIL_stop_timer(quick);
    run_for(39000, 1000);
    EXPECT_EQ(ticks_a, 0);
    EXPECT_EQ(ticks_b, 1);
    run_for(11000, 1000);  // 100 ms, then 105 and 110 ms at the new period
    EXPECT_EQ(ticks_a, 3);
    AIL_release_timer_handle(slow);
    AIL_start_timer(quick);  // from now: one period on
    run_for(30000, 1000);
    EXPECT_EQ(ticks_a, 3);
    EXPECT_EQ(ticks_b, 4);
}

TEST_F(TimersFixture, AfterAStallOfMoreThanASecondOnlyTheLastSecondIsDelivered) {
    const KitTimer timer = AIL_register_timer(tick_a);
    AIL_set_timer_frequency(timer, 100);
    AIL_start_timer(timer);
    clock_advance_microseconds(10000000);
    host_pump();
    EXPECT_GE(ticks_a, 100);
    EXPECT_LE(ticks_a, 101);
}

TEST_F(TimersFixture, ACallbackMayReleaseItsOwnTimer) {
    self_releasing = AIL_register_timer(release_myself);
    AIL_set_timer_frequency(self_releasing, 50);
    AIL_start_timer(self_releasing);
    run_for(200000, 1000);
    EXPECT_EQ(ticks_a, 1);
    // The handle is free again.
    EXPECT_EQ(AIL_register_timer(tick_b), self_releasing);
}

TEST_F(TimersFixture, AllTimersTakenGivesNoTimer) {
    for (int i = 0; i < kKitTimers; ++i) EXPECT_NE(AIL_register_timer(tick_a), kNoKitTimer);
    EXPECT_EQ(AIL_register_timer(tick_a), kNoKitTimer);
}

TEST_F(TimersFixture, TheDivisorFollowsTheFastestRunningTimer) {
    EXPECT_EQ(AIL_interrupt_divisor(), 65536u);
    const KitTimer slow = AIL_register_timer(tick_a);
    const KitTimer fast = AIL_register_timer(tick_b);
    AIL_set_timer_frequency(slow, 20);
    AIL_set_timer_frequency(fast, 200);
    AIL_start_timer(slow);
    EXPECT_EQ(AIL_interrupt_divisor(), 1193181u / 20);
    AIL_start_timer(fast);
    EXPECT_EQ(AIL_interrupt_divisor(), 5965u);
}

TEST_F(TimersFixture, ShutdownReleasesEveryTimer) {
    const KitTimer timer = AIL_register_timer(tick_a);
    AIL_set_timer_frequency(timer, 100);
    AIL_start_timer(timer);
    AIL_shutdown();
    run_for(100000, 1000);
    EXPECT_EQ(ticks_a, 0);
    AIL_startup();
}

}  // namespace
