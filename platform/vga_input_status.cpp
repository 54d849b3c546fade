#include "platform/vga_input_status.h"

#include "platform/clock.h"

namespace {

uint64_t last_shown = 0;

}  // namespace

uint64_t retrace_number_at(uint64_t clock_us) {
    return clock_us * kRetracesPerSecond / 1000000;
}

void vga_input_status_reset() {
    last_shown = retrace_number_at(clock_microseconds());
}

uint8_t vga_input_status_read() {
    uint64_t current = retrace_number_at(clock_microseconds());
    // A clock that was restarted runs from 0 again: its first retrace is a new one too.
    if (current == last_shown) return 0;
    last_shown = current;
    return kInputStatusRetrace | kInputStatusBlank;
}
