// The decoder's sound on a digital driver of the sound kit: each open track plays through a
// sample handle fed from two half buffers in turn, its position counted from the clock since
// it last started, and the kit's timer becomes the movie clock.
#pragma once

#include <cstdint>

struct KitDigitalDriver;

// Binds the decoder's sound and clock to the driver, at the timer rate given (at least
// 200 Hz); 1, or 0 when a movie clock is already in place (a binding made before, or a movie
// opened on the BIOS clock). A binding is never undone.
int32_t movie_use_digital_driver(uint32_t timer_rate, KitDigitalDriver* driver);

// The kit clock's arithmetic: timer ticks at the rate to milliseconds, never going back.
struct MovieKitClock {
    uint32_t rate = 200;
    uint32_t last = 0;

    uint32_t read(uint32_t ticks) {
        const auto ms = static_cast<uint32_t>(uint64_t{ticks} * 1000 / rate);
        if (ms > last) last = ms;
        return last;
    }
};
