// Stand-in for the Spaceball driver interface kit and its real-mode driver: the three calls
// the game makes (detect, read, close). Absent unless a test scripts it.
#pragma once

#include <cstdint>

struct SpaceballReading {
    int16_t values[6];  // three translations, then three rotations
    uint16_t buttons;
};

int32_t spaceball_kit_detect();                         // non-zero when a Spaceball answers
int32_t spaceball_kit_read(SpaceballReading& reading);  // 1 with a reading, 0 without
int32_t spaceball_kit_close();                          // 1 on success

void spaceball_kit_script(bool present);
void spaceball_kit_set_reading(const SpaceballReading& reading);
uint32_t spaceball_kit_close_count();
