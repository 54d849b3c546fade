// Time as the game sees it: a monotonic clock since start-up, or a virtual clock that only
// moves when a test advances it, so that time-outs and timers are deterministic in tests.
#pragma once

#include <chrono>
#include <cstdint>
inline constexpr uint64_t kMicrosecondsPerSecond = 1000000;

uint64_t clock_microseconds();  // since the clock was (re)started
void clock_restart();

void clock_use_virtual(bool on);  // switching restarts at 0
bool clock_is_virtual();
void clock_advance_microseconds(uint64_t us);  // virtual clock only

// A wait of a link (the network stand-in, a serial line, the parallel cable) begun at `start`,
// on the virtual clock: the clock moves on by the real time the wait took, times the link's
// time scale, and by no more than the wait asked for. A busy machine may hold a waiting
// program up for many milliseconds; that is time in which the program did not look, not time
// in which its peers were silent, and counted so it would run the clock ahead and give up a
// peer that is only slow. On the real clock nothing happens.
void clock_count_link_wait(std::chrono::steady_clock::time_point start, uint32_t asked_us,
                           uint32_t scale);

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
