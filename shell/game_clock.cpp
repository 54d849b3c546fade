#include "shell/game_clock.h"

#include "platform/clock.h"
#include "platform/host.h"

uint32_t get_ticks() {
    pump_point();
    return static_cast<uint32_t>(clock_microseconds() / 10000);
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
