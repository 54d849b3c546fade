#include "platform/timer_chip.h"

#include "platform/clock.h"
#include "platform/ports.h"

namespace {

struct Channel0 {
    uint32_t divisor = kTimerSlowestDivisor;
    uint64_t started = 0;  // clock_microseconds() when the divisor was written
    bool writing_high = false;
    uint8_t low_written = 0;
    bool latched = false;
    uint16_t latch = 0;
    bool reading_high = false;
};

Channel0 channel;

uint16_t count_now() {
    const uint64_t now = clock_microseconds();
    // A clock started again (a test's virtual one) starts the count again.
    if (now < channel.started) channel.started = now;
    const uint64_t chip_ticks = (now - channel.started) * kTimerChipHz / kMicrosecondsPerSecond;
    // 65,536 reads as 0, as the chip's 16 bits give it.
    return static_cast<uint16_t>(channel.divisor - chip_ticks % channel.divisor);
}

void write_port(uint16_t port, uint8_t value) {
    if (port == kTimerCommandPort) {
        if (value == kTimerProgramChannel0) {
            channel.writing_high = false;
        } else if (value == kTimerLatchChannel0) {
            channel.latch = count_now();
            channel.latched = true;
            channel.reading_high = false;
        }
        return;
    }
    if (port != kTimerChannel0Port) return;
    if (!channel.writing_high) {
        channel.low_written = value;
        channel.writing_high = true;
        return;
    }
    const uint32_t divisor = channel.low_written | uint32_t{value} << 8;
    channel.divisor = divisor == 0 ? kTimerSlowestDivisor : divisor;
    channel.started = clock_microseconds();
    channel.writing_high = false;
}

uint8_t read_port(uint16_t port) {
    if (port != kTimerChannel0Port) return 0xFF;
    const uint16_t count = channel.latched ? channel.latch : count_now();
    if (!channel.reading_high) {
        channel.reading_high = true;
        return static_cast<uint8_t>(count);
    }
    channel.reading_high = false;
    channel.latched = false;
    return static_cast<uint8_t>(count >> 8);
}

}  // namespace

void install_timer_chip() {
    channel = Channel0{};
    channel.started = clock_microseconds();
    claim_ports(kTimerChannel0Port, kTimerCommandPort, read_port, write_port);
}

uint32_t timer_chip_divisor() {
    return channel.divisor;
}
