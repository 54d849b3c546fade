// Timers: a callback run at a steady rate of the game's clock (platform/clock.h), delivered at
// pump points. Ticks missed while the game did not pump are delivered at the next pump, in
// time order, up to a second's worth of each timer; older ones are dropped.
#pragma once

#include <cstdint>

using KitTimer = int32_t;
inline constexpr KitTimer kNoKitTimer = -1;
inline constexpr int kKitTimers = 16;

using KitTimerCallback = void (*)();

// A stopped timer with its callback, or kNoKitTimer when all are taken.
KitTimer AIL_register_timer(KitTimerCallback callback);
void AIL_set_timer_frequency(KitTimer timer, uint32_t hz);
void AIL_set_timer_period(KitTimer timer, uint32_t microseconds);
// The first tick comes one period after the start.
void AIL_start_timer(KitTimer timer);
void AIL_stop_timer(KitTimer timer);
// Stops it and frees the handle; a callback may release its own timer.
void AIL_release_timer_handle(KitTimer timer);
// The divisor of the 1,193,181 Hz timer chip that gives the fastest running timer's rate
// (65536 when none runs).
uint32_t AIL_interrupt_divisor();
