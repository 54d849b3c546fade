// The movie decoder's millisecond clock, reached through three hooks. It starts on the BIOS
// tick count (54.92 ms a tick); once the decoder's sound is bound to the sound kit, the kit's
// timer takes over. The clock never goes back.
#pragma once

#include <cstdint>

using MovieTimerStart = void (*)();
using MovieTimerRead = uint32_t (*)();
using MovieTimerStop = void (*)();

// The start hook installs the other two; they are null until a start hook has run.
extern MovieTimerStart movie_timer_start_hook;
extern MovieTimerRead movie_timer_read_hook;
extern MovieTimerStop movie_timer_stop_hook;

void start_movie_timer();
uint32_t read_movie_timer();  // milliseconds; a pump point
void stop_movie_timer();

void start_movie_bios_timer();
uint32_t read_movie_bios_timer();
void stop_movie_bios_timer();

// The BIOS clock's arithmetic: ticks since the start in milliseconds, standing still when
// the count is reset at midnight instead of going back.
struct MovieBiosClock {
    int64_t offset = 0;  // minus the count at the start, raised across a midnight reset
    uint32_t last = 0;

    void start(uint32_t ticks) {
        offset = -int64_t{ticks};
        last = ticks;
    }
    uint32_t read(uint32_t ticks) {
        if (ticks < last) offset += last - ticks;
        last = ticks;
        return static_cast<uint32_t>((ticks + offset) * 2746 / 50);
    }
};
