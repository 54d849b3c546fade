// The host the emulated machine runs on: SDL2 for play, a test host for tests. The host
// turns real events into device input, shows the emulated screen, plays audio and paces
// the frame loop. Game code never sees it except through pump points.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio_output.h"

// Turns a second at which the frame loop is paced on a host with a real display.
inline constexpr int kPacedTurnsPerSecond = 20;

class HostBackend {
  public:
    virtual ~HostBackend() = default;
    virtual const char* name() const = 0;
    // Collects pending host events and hands them to the devices (which may raise IRQs).
    virtual void pump() = 0;
    // Called once per pass of the frame loop, after the present: waits for the turn's slot.
    virtual void pace_turn() {}
    // Whether a person watches the screen at the game's pace (a window on a real display, the
    // turns paced). A wait that is there only to be seen is skipped where nobody watches so,
    // as the pace is lifted there.
    virtual bool screen_seen() const { return false; }
    virtual void shutdown() {}
    // Why the host could not start (no video, no window), or null when it runs.
    virtual const char* start_failure() const { return nullptr; }
    // The audio device (platform/audio_output.h): false, with the reason, when there is none.
    virtual bool open_audio(uint32_t, AudioRender, std::string& why) {
        why = "this host has no audio device";
        return false;
    }
    virtual void close_audio() {}
    // Whether the window is to keep the desktop's pointer while it has the focus.
    virtual void hold_pointer(bool) {}
};

// Installs the host; the previous one is shut down. With none installed a bare test host
// is used.
void install_host(std::unique_ptr<HostBackend> backend);
HostBackend& host();
void shutdown_host_backend();

// A pump point: port reads, clock reads, kit calls and busy waits call this. It pumps the
// host at most once a millisecond of real time; on the virtual clock it advances time by
// one microsecond, so that a busy wait on a timer always ends.
void pump_point();
// A loop that only waits for time to pass (a message shown for two seconds) calls this each
// round: on the virtual clock a millisecond passes, so such a wait costs a few thousand
// pumps rather than a million a second; on the real clock it sleeps a millisecond.
void idle_point();
// Pumps the host now (the frame loop's poll).
void host_pump();
void host_pace_turn();
bool host_screen_seen();

// Input frames. Each pass of the frame loop, and each frame a held loop shows, begins its
// poll of the input with host_begin_frame_poll() and ends it with host_end_frame_poll()
// before anything reads the devices. A change that reaches a device during the poll is read
// by that frame; one that comes later, at a pump point, only surely by the next. The devices
// hold a key's or a button's next change back until a frame has read the last one, so that a
// tap shorter than a frame is still seen down for a frame, and up again the next.
void host_begin_frame_poll();
void host_end_frame_poll();
// Polls begun so far, whether one is under way, and whether any has begun since the host was
// installed (the frame loop runs).
uint64_t host_input_frame();
bool host_in_frame_poll();
bool host_frame_loop_running();

// Devices that hold input until the game can take it (key bytes waiting while interrupts
// are disabled) hand it over at every pump. One hook per device name; an empty function
// removes it.
void set_pump_hook(const char* device, std::function<void()> hook);

// Loops that hold the frame loop up (a modal panel, a film, the end sequence) call this once
// for every frame they have shown: the held-frame hook runs (a maintainer's input script
// counts the frame on its clock, takes the screenshots due and feeds the input due), then the
// host is pumped. An empty function removes the hook.
void host_held_frame();
void set_held_frame_hook(std::function<void()> hook);

// The game holds the desktop's pointer in its window only while it wants it (a mission in play,
// whose view scrolls at the screen's edge); elsewhere the pointer may leave the window, so that
// the desktop (the window's close button among it) can be reached. Off until the game asks.
void host_hold_pointer(bool held);
bool host_pointer_held();

// The waits of the network links (a search for a session, the wait for the others to begin)
// call this once for every frame they have shown: the wait-frame hook runs (a maintainer's
// input script counts the frame on a clock of its own, for input given while the links wait),
// then the host is pumped. An empty function removes the hook.
void host_wait_frame();
void set_wait_frame_hook(std::function<void()> hook);

// Set when the user closes the window or the process is asked to stop.
bool host_quit_requested();
void host_request_quit();
void host_clear_quit_request();
