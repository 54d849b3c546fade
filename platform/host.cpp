/*
 * Owns the one installed backend and decides when it is pumped. Pump points and frame polls both
 * end in host_pump, which lets the backend collect events and then runs the device hooks. Frame
 * polls also advance a counter by which devices tell one input frame from the next. The pointer
 * wish, the quit request and the counter live here rather than in the backend, so they outlast a
 * change of host.
 */
#include "platform/host.h"

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <utility>

#include "platform/clock.h"
#include "platform/test/test_host.h"

namespace {

std::unique_ptr<HostBackend> current;
bool quit_requested = false;
uint64_t last_pump_us = 0;
bool pumping = false;
std::map<std::string, std::function<void()>> pump_hooks;
std::function<void()> held_frame_hook;
std::function<void()> wait_frame_hook;
uint64_t input_frame = 0;
uint64_t frames_before_host = 0;
bool in_frame_poll = false;
bool pointer_held = false;

}  // namespace

void install_host(std::unique_ptr<HostBackend> backend) {
    if (current) current->shutdown();
    current = std::move(backend);
    // The count goes on, so that what a device noted under the last host is long past.
    frames_before_host = input_frame;
    in_frame_poll = false;
    // A new backend has to be told the current wish, because host_hold_pointer passes on changes
    // only.
    if (current) current->hold_pointer(pointer_held);
}

HostBackend& host() {
    // Created on first use, and again if the host is used after shutdown_host_backend.
    if (!current) current = std::make_unique<TestHost>();
    return *current;
}

void shutdown_host_backend() {
    if (current) current->shutdown();
    current.reset();
}

void host_hold_pointer(bool held) {
    if (held == pointer_held) return;
    pointer_held = held;
    host().hold_pointer(held);
}

bool host_pointer_held() {
    return pointer_held;
}

void host_pump() {
    if (pumping) return;  // a device handler that reads a port must not pump again
    pumping = true;
    host().pump();
    // The map is ordered, so hooks run by device name and not in the order they were set.
    for (auto& entry : pump_hooks) entry.second();
    pumping = false;
    // Stamped after the hooks have run, so the millisecond counted in pump_point starts at the end
    // of a pump, however long it took.
    last_pump_us = clock_microseconds();
}

void pump_point() {
    if (clock_is_virtual()) {
        clock_advance_microseconds(1);
        // On the virtual clock every pump point pumps, with no millisecond limit.
        host_pump();
        return;
    }
    // On the real clock 999 microseconds since the last pump is too soon and 1000 is enough.
    if (clock_microseconds() - last_pump_us >= 1000) host_pump();
}

void idle_point() {
    if (clock_is_virtual()) {
        // The pump point reached by the wait's next clock read adds the last microsecond, making a
        // full millisecond per round.
        clock_advance_microseconds(999);
        return;
    }
    // Nothing to do but wait: the processor is given back for a millisecond, after which the
    // next clock read pumps the host.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void set_pump_hook(const char* device, std::function<void()> hook) {
    if (hook) {
        pump_hooks[device] = std::move(hook);
    } else {
        pump_hooks.erase(device);
    }
}

void host_held_frame() {
    // The poll opens before the hook runs, so input fed by the hook and input collected by the
    // pump both count for this new frame.
    host_begin_frame_poll();
    if (held_frame_hook) held_frame_hook();
    host_pump();
    host_end_frame_poll();
}

void host_wait_frame() {
    host_begin_frame_poll();
    if (wait_frame_hook) wait_frame_hook();
    host_pump();
    host_end_frame_poll();
}

void host_begin_frame_poll() {
    ++input_frame;
    in_frame_poll = true;
}

void host_end_frame_poll() {
    in_frame_poll = false;
}

uint64_t host_input_frame() {
    return input_frame;
}

bool host_in_frame_poll() {
    return in_frame_poll;
}

bool host_frame_loop_running() {
    // If 120 polls had begun when the host was installed, this turns true at the 121st.
    return input_frame > frames_before_host;
}

void set_held_frame_hook(std::function<void()> hook) {
    held_frame_hook = std::move(hook);
}

void set_wait_frame_hook(std::function<void()> hook) {
    wait_frame_hook = std::move(hook);
}

void host_pace_turn() {
    host().pace_turn();
}

bool host_screen_seen() {
    return host().screen_seen();
}

// Stays set until host_clear_quit_request; installing another host does not reset it.
bool host_quit_requested() {
    return quit_requested;
}
void host_request_quit() {
    quit_requested = true;
}
void host_clear_quit_request() {
    quit_requested = false;
}
