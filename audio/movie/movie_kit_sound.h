// The decoder's sound on a digital driver of the sound kit: each open track plays through a
// sample handle fed from two half buffers in turn, its position counted from the clock since
// it last started, and the kit's timer becomes the movie clock.
#pragma once

#include <cstdint>

#include "platform/timer_chip.h"

struct KitDigitalDriver;

// Binds the decoder's sound and clock to the driver, at the timer rate given (at least
// 200 Hz); 1, or 0 when a movie clock is already in place (a binding made before, or a movie
// opened on the BIOS clock). A binding is never undone.
int32_t movie_use_digital_driver(uint32_t timer_rate, KitDigitalDriver* driver);

// The kit clock's arithmetic: timer ticks at the rate to milliseconds, and the part of the next
// tick run down on the timer chip (its count, latched beside the ticks, runs down from the
// rate's divisor), never going back. A count the rate's divisor does not hold (the chip at
// another rate, or none) adds nothing.
struct MovieKitClock {
    uint32_t rate = 200;
    uint32_t last = 0;

    uint32_t divisor() const { return kTimerChipHz / rate; }
    uint32_t read(uint32_t ticks, uint32_t count) {
        const uint32_t run_down = count >= 1 && count <= divisor() ? divisor() - count : 0;
        const auto ms = static_cast<uint32_t>(uint64_t{ticks} * 1000 / rate +
                                              uint64_t{run_down} * 1000 / kTimerChipHz);
        if (ms > last) last = ms;
        return last;
    }
};
