#include "platform/spaceball_kit.h"

namespace {

bool present = false;
SpaceballReading current{};
uint32_t closes = 0;

}  // namespace

int32_t spaceball_kit_detect() {
    return present ? 1 : 0;
}

int32_t spaceball_kit_read(SpaceballReading& reading) {
    if (!present) return 0;
    reading = current;
    return 1;
}

int32_t spaceball_kit_close() {
    ++closes;
    return present ? 1 : 0;
}

void spaceball_kit_script(bool is_present) {
    present = is_present;
    current = {};
    closes = 0;
}

void spaceball_kit_set_reading(const SpaceballReading& reading) {
    current = reading;
}

uint32_t spaceball_kit_close_count() {
    return closes;
}
