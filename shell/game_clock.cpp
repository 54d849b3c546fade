#include "shell/game_clock.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/host.h"

namespace {

constexpr uint64_t kMicrosecondsPerTick = 10000;

}  // namespace

uint32_t get_ticks() {
    pump_point();
    return static_cast<uint32_t>(clock_microseconds() / kMicrosecondsPerTick);
}

void wait_for_tick_change() {
    const uint32_t start = get_ticks();
    const uint64_t next_tick_us =
        (clock_microseconds() / kMicrosecondsPerTick + 1) * kMicrosecondsPerTick;
    while (get_ticks() == start && !host_quit_requested()) {
        host_pump();
        if (!clock_is_virtual()) continue;
        // The next round's clock read moves the clock on by a microsecond of its own.
        const uint64_t now = clock_microseconds();
        if (now + 1 < next_tick_us)
            clock_advance_microseconds(std::min<uint64_t>(next_tick_us - now - 1, 999));
    }
}

// Ten milliseconds a tick. Scaling by 1000 / 100 in 32 bits would wrap after twelve hours.
uint32_t get_milliseconds() {
    return get_ticks() * 10u;
}

int32_t get_date(DateRecord* record) {
    ClockCalendar now = clock_calendar();
    record->day = now.day;
    record->month = now.month;
    record->year = now.year;
    record->weekday = now.weekday;
    return 1;
}

int32_t get_time(TimeRecord* record) {
    ClockCalendar now = clock_calendar();
    record->hour = now.hour;
    record->minute = now.minute;
    record->second = now.second;
    record->hundredths = now.hundredths;
    return 1;
}
