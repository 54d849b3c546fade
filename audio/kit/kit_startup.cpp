/*
 * Holds the kit's single shared state and runs its life from startup to shutdown. Startup sets the
 * default preferences, empties the tables and then hooks serve_pump into the host's pump; shutdown
 * closes the device, unhooks and empties them again. In between, a call that begins with kit_pump
 * lets due callbacks run before it does its own work. Failure texts gather in the same state
 * through kit_fail, the latest replacing the one before.
 */
#include "audio/kit/kit_startup.h"

#include <cstdarg>
#include <cstdio>

#include "audio/kit/kit_internal.h"
#include "audio/kit/kit_sequences.h"
#include "platform/audio_output.h"
#include "platform/host.h"

KitState kit;

namespace {

constexpr char kPumpHookName[] = "sound kit";

// All preferences are zeroed first, so those without a default of their own read as 0. Since
// AIL_startup calls this, values set before startup are overwritten.
void set_default_preferences() {
    for (int32_t& preference : kit.preferences) preference = 0;
    kit.preferences[KIT_PREF_DIGITAL_RATE] = static_cast<int32_t>(kKitDefaultRate);
    kit.preferences[KIT_PREF_DIGITAL_HANDLES] = 16;
    kit.preferences[KIT_PREF_DEFAULT_VOLUME] = 127;
    kit.preferences[KIT_PREF_DIGITAL_STEREO] = 1;
    kit.preferences[KIT_PREF_DIGITAL_16_BIT] = 1;
    kit.preferences[KIT_PREF_SEQUENCE_VOLUME] = 127;
}

// What the kit does at each pump: the callbacks that have come due.
void serve_pump() {
    kit_deliver_timers();
    kit_deliver_sample_events();
    kit_deliver_sequence_events();
}

}  // namespace

std::mutex& kit_lock() {
    static std::mutex lock;
    return lock;
}

// The text is cut to 255 characters and its terminator, then copied into the state, so arguments
// need not outlive the call.
void kit_fail(const char* format, ...) {
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    kit.last_error = text;
}

// Before startup and after shutdown this does nothing, so kit calls made then deliver no
// callbacks.
void kit_pump() {
    if (kit.started) pump_point();
}

int32_t AIL_startup() {
    if (kit.started) return 1;
    set_default_preferences();
    kit.last_error.clear();
    kit_reset_samples();
    kit_reset_timers();
    kit_reset_sequences();
    kit.started = true;
    set_pump_hook(kPumpHookName, serve_pump);
    return 1;
}

void AIL_shutdown() {
    if (!kit.started) return;
    // The device goes first, so that the mixer is no longer running.
    close_audio_output();
    set_pump_hook(kPumpHookName, nullptr);
    {
        // The mixer reads the drivers behind this lock, so they are cleared while holding it.
        std::lock_guard<std::mutex> hold(kit_lock());
        kit.digital = {};
        kit.music = {};
    }
    kit_reset_samples();
    kit_reset_timers();
    kit_reset_sequences();
    kit_reset_awe32();
    kit.started = false;
}

bool kit_started() {
    return kit.started;
}

// A number out of range also returns 0, which a caller cannot tell from a previous value of 0.
int32_t AIL_set_preference(int32_t number, int32_t value) {
    kit_pump();
    if (number < 0 || number >= kKitPreferenceCount) return 0;
    const int32_t previous = kit.preferences[number];
    kit.preferences[number] = value;
    return previous;
}

void AIL_mem_use_malloc(KitAllocate allocate) {
    kit.allocate = allocate;
}

void AIL_mem_use_free(KitRelease release) {
    kit.release = release;
}

// The pointer leads into the kit's own string and holds only until the next failure or startup
// changes it.
const char* AIL_last_error() {
    return kit.last_error.c_str();
}
