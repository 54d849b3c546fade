#include "audio/kit/kit_timers.h"

#include <algorithm>

#include "audio/kit/kit_internal.h"
#include "platform/clock.h"
#include "platform/timer_chip.h"

namespace {

// Ticks older than this at a pump are dropped, not delivered in a burst.
constexpr uint64_t kLongestCatchUp = kMicrosecondsPerSecond;

struct TimerSlot {
    bool used;
    bool running;
    KitTimerCallback callback;
    uint64_t period;  // microseconds, 0 = no rate set
    uint64_t next_due;
};

TimerSlot timers[kKitTimers];

// The earliest time any running timer is due, so that a pump with nothing due (nearly every
// one) looks at no slot. Every change to a slot forgets it.
bool earliest_known = false;
uint64_t earliest_due = 0;

void timers_changed() {
    earliest_known = false;
}

uint64_t earliest_due_time() {
    if (!earliest_known) {
        earliest_due = UINT64_MAX;
        for (const TimerSlot& t : timers) {
            if (t.used && t.running && t.period != 0)
                earliest_due = std::min(earliest_due, t.next_due);
        }
        earliest_known = true;
    }
    return earliest_due;
}

// The slot of a used timer, which the caller may change.
TimerSlot* slot(KitTimer timer) {
    if (timer < 0 || timer >= kKitTimers || !timers[timer].used) return nullptr;
    timers_changed();
    return &timers[timer];
}

// The running timer due first, or null when none is due by `now`.
TimerSlot* first_due(uint64_t now) {
    TimerSlot* first = nullptr;
    for (TimerSlot& t : timers) {
        if (!t.used || !t.running || t.period == 0 || t.next_due > now) continue;
        if (!first || t.next_due < first->next_due) first = &t;
    }
    return first;
}

void drop_old_ticks(TimerSlot& t, uint64_t now) {
    if (now - t.next_due <= kLongestCatchUp) return;
    const uint64_t missed = (now - t.next_due - kLongestCatchUp) / t.period + 1;
    t.next_due += missed * t.period;
}

}  // namespace

void kit_reset_timers() {
    for (TimerSlot& t : timers) t = {};
    timers_changed();
}

void kit_deliver_timers() {
    const uint64_t now = clock_microseconds();
    if (now < earliest_due_time()) return;
    timers_changed();
    for (TimerSlot& t : timers) {
        if (t.used && t.running && t.period != 0 && t.next_due <= now) drop_old_ticks(t, now);
    }
    while (TimerSlot* t = first_due(now)) {
        t->next_due += t->period;
        // The callback may stop, restart or release any timer, its own included.
        t->callback();
    }
    timers_changed();
}

KitTimer AIL_register_timer(KitTimerCallback callback) {
    kit_pump();
    if (!callback) return kNoKitTimer;
    for (int i = 0; i < kKitTimers; ++i) {
        if (timers[i].used) continue;
        timers[i] = {};
        timers[i].used = true;
        timers[i].callback = callback;
        timers_changed();
        return i;
    }
    kit_fail("all %d timers are taken", kKitTimers);
    return kNoKitTimer;
}

void AIL_set_timer_frequency(KitTimer timer, uint32_t hz) {
    kit_pump();
    if (TimerSlot* t = slot(timer); t && hz > 0) t->period = kMicrosecondsPerSecond / hz;
}

void AIL_set_timer_period(KitTimer timer, uint32_t microseconds) {
    kit_pump();
    if (TimerSlot* t = slot(timer)) t->period = microseconds;
}

void AIL_start_timer(KitTimer timer) {
    kit_pump();
    TimerSlot* t = slot(timer);
    if (!t) return;
    t->running = true;
    t->next_due = clock_microseconds() + t->period;
}

void AIL_stop_timer(KitTimer timer) {
    kit_pump();
    if (TimerSlot* t = slot(timer)) t->running = false;
}

void AIL_release_timer_handle(KitTimer timer) {
    kit_pump();
    if (TimerSlot* t = slot(timer)) *t = {};
}

uint32_t AIL_interrupt_divisor() {
    kit_pump();
    uint64_t shortest = 0;
    for (const TimerSlot& t : timers) {
        if (t.used && t.running && t.period != 0 && (shortest == 0 || t.period < shortest))
            shortest = t.period;
    }
    if (shortest == 0) return kTimerSlowestDivisor;
    const uint64_t hz = std::max<uint64_t>(1, kMicrosecondsPerSecond / shortest);
    return static_cast<uint32_t>(std::min<uint64_t>(kTimerChipHz / hz, kTimerSlowestDivisor));
}
