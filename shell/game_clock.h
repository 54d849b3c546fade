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
uint32_t get_milliseconds();
int32_t get_date(DateRecord* record);  // 1
int32_t get_time(TimeRecord* record);  // 1
