/*
 * Keeps one microsecond counter, taken from the steady clock or moved by hand in virtual mode. The
 * BIOS ticks and the running calendar are computed from it, so they follow the virtual clock and
 * start over at a restart. Without a fixed or running calendar, the date comes from the host's
 * local time. The state is in plain globals without a lock.
 */
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

using SteadyClock = std::chrono::steady_clock;

bool virtual_mode = false;
uint64_t virtual_now = 0;
SteadyClock::time_point real_start = SteadyClock::now();
bool calendar_fixed = false;
ClockCalendar fixed_calendar{};
bool calendar_runs = false;
std::time_t calendar_start = 0;

ClockCalendar calendar_of(const std::tm& t, uint8_t hundredths) {
    ClockCalendar c{};
    c.year = static_cast<uint16_t>(t.tm_year + 1900);
    c.month = static_cast<uint8_t>(t.tm_mon + 1);
    c.day = static_cast<uint8_t>(t.tm_mday);
    c.weekday = static_cast<uint8_t>(t.tm_wday);
    c.hour = static_cast<uint8_t>(t.tm_hour);
    c.minute = static_cast<uint8_t>(t.tm_min);
    c.second = static_cast<uint8_t>(t.tm_sec);
    c.hundredths = hundredths;
    return c;
}

}  // namespace

uint64_t clock_microseconds() {
    if (virtual_mode) return virtual_now;
    auto elapsed = SteadyClock::now() - real_start;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void clock_restart() {
    virtual_now = 0;
    real_start = SteadyClock::now();
}

void clock_use_virtual(bool on) {
    virtual_mode = on;
    clock_restart();
}

bool clock_is_virtual() {
    return virtual_mode;
}

void clock_advance_microseconds(uint64_t us) {
    if (virtual_mode) virtual_now += us;
}

void clock_count_link_wait(SteadyClock::time_point start, uint32_t asked_us, uint32_t scale) {
    if (!virtual_mode) return;
    const auto spent =
        std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - start).count();
    // Held between 0 and the wait asked for, before scaling: a wait of 2000 us that really took
    // 5000 counts as 2000, and at scale 3 moves the clock by 6000.
    const uint64_t counted =
        std::min<uint64_t>(static_cast<uint64_t>(std::max<int64_t>(spent, 0)), asked_us);
    virtual_now += counted * scale;
}

// Multiplying before dividing keeps the fraction of a tick: 1000000 us give 18 ticks. The 64-bit
// product has room for about 178 days of clock time.
uint32_t clock_bios_ticks() {
    // 1193182 / 65536 ticks per second.
    return static_cast<uint32_t>(clock_microseconds() * 1193182ull / 65536ull / 1000000ull);
}

ClockCalendar clock_calendar() {
    // A fixed calendar wins over a running one; clearing it lets the running one show again.
    if (calendar_fixed) return fixed_calendar;
    if (calendar_runs) {
        const uint64_t us = clock_microseconds();
        const std::time_t t = calendar_start + static_cast<std::time_t>(us / 1000000);
        std::tm utc{};
        gmtime_r(&t, &utc);
        // The hundredths come from the part below a second: 12345678 us are 12 seconds and 345678
        // / 10000 = 34 hundredths.
        return calendar_of(utc, static_cast<uint8_t>(us % 1000000 / 10000));
    }
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto since_second = now.time_since_epoch() % std::chrono::seconds(1);
    return calendar_of(
        local,
        static_cast<uint8_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(since_second).count() / 10));
}

// The given moment belongs to clock reading 0, not to the time of this call: with the clock at 5
// seconds, the calendar shows the moment plus 5 seconds.
void clock_run_calendar_from(int64_t seconds_since_1970) {
    calendar_start = static_cast<std::time_t>(seconds_since_1970);
    calendar_runs = true;
}

void clock_stop_running_calendar() {
    calendar_runs = false;
}

void clock_fix_calendar(const ClockCalendar& fixed) {
    fixed_calendar = fixed;
    calendar_fixed = true;
}

void clock_clear_fixed_calendar() {
    calendar_fixed = false;
}
