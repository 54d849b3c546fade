#include "audio/movie/movie_timer.h"

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/ports.h"
#include "platform/timer_chip.h"

MovieTimerStart movie_timer_start_hook = start_movie_bios_timer;
MovieTimerRead movie_timer_read_hook = nullptr;
MovieTimerStop movie_timer_stop_hook = nullptr;

namespace {

MovieBiosClock bios_clock;

}  // namespace

void start_movie_timer() {
    if (movie_timer_start_hook) movie_timer_start_hook();
}

uint32_t read_movie_timer() {
    return movie_timer_read_hook ? movie_timer_read_hook() : 0;
}

void stop_movie_timer() {
    if (movie_timer_stop_hook) movie_timer_stop_hook();
}

// The timer chip goes back to the BIOS rate, which a kit clock before may have changed.
void start_movie_bios_timer() {
    movie_timer_read_hook = read_movie_bios_timer;
    movie_timer_stop_hook = stop_movie_bios_timer;
    bios_clock.start(clock_bios_ticks());
    port_out8(kTimerCommandPort, kTimerProgramChannel0);
    port_out8(kTimerChannel0Port, 0);
    port_out8(kTimerChannel0Port, 0);
}

// Callers poll this in busy waits, so a reading lets the machine move on.
uint32_t read_movie_bios_timer() {
    pump_point();
    return bios_clock.read(clock_bios_ticks());
}

void stop_movie_bios_timer() {}
