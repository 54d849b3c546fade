// Time as the game sees it: a monotonic clock since start-up, or a virtual clock that only
// moves when a test advances it, so that time-outs and timers are deterministic in tests.
#pragma once

#include <cstdint>
inline constexpr uint64_t kMicrosecondsPerSecond = 1000000;

uint64_t clock_microseconds();  // since the clock was (re)started
void clock_restart();

void clock_use_virtual(bool on);  // switching restarts at 0
bool clock_is_virtual();
void clock_advance_microseconds(uint64_t us);  // virtual clock only

// The BIOS tick counter: 18.2065 ticks a second since start.
uint32_t clock_bios_ticks();

// The calendar, as the DOS date and time services give it.
struct ClockCalendar {
    uint16_t year;
    uint8_t month, day, weekday;  // weekday 0 = Sunday
    uint8_t hour, minute, second, hundredths;
};
ClockCalendar clock_calendar();
// Tests fix the calendar so that dated output is repeatable; reset with clear.
void clock_fix_calendar(const ClockCalendar& fixed);
void clock_clear_fixed_calendar();
// A host that keeps its own time keeps its own calendar too: from the given moment (seconds
// since 1970, UTC) it runs with clock_microseconds(), so that the dates a run sees, and what
// follows from them, are the same every time; stopped, the calendar is the real one again.
void clock_run_calendar_from(int64_t seconds_since_1970);
void clock_stop_running_calendar();
