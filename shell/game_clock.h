// The game's clock and calendar: time since the program started, and the date and time of
// day for dated output.
#pragma once

#include <cstdint>

struct DateRecord {
    uint8_t day;
    uint8_t month;
    uint16_t year;
    uint8_t weekday;  // 0 = Sunday
};

struct TimeRecord {
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t hundredths;
};

// Hundredths of a second since the program started. A clock read is a pump point, so a busy
// wait on it sees input and ends on the virtual clock too.
uint32_t get_ticks();
// Waits, pumping the host, until get_ticks() moves on. On the virtual clock a round of the wait
// takes a millisecond, as the real clock pumps the host once a millisecond, and the last round
// ends on the new tick's first microsecond, as a wait a microsecond a round would: a tick's wait
// is ten rounds, not ten thousand, and the clock reads the same after it.
void wait_for_tick_change();
uint32_t get_milliseconds();
int32_t get_date(DateRecord* record);  // 1
int32_t get_time(TimeRecord* record);  // 1
