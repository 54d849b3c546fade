// The host for tests: no window, the virtual clock, and scripted input. Its audio device
// plays nothing: a test pulls the frames itself (render_audio), or switches the device off. A test
// schedules actions at virtual times (feed a scan code, move the mouse, ...); each pump
// runs the actions that have come due, in the order they were scheduled.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host.h"

class TestHost : public HostBackend {
  public:
    const char* name() const override { return "test"; }
    void pump() override;
    void pace_turn() override { ++turns_paced_; }
    // Nobody sees the test host's screen, unless a test says someone does.
    bool screen_seen() const override { return screen_seen_; }
    void set_screen_seen(bool seen) { screen_seen_ = seen; }
    bool open_audio(uint32_t rate, AudioRender render, std::string& why) override;
    void close_audio() override { audio_render_ = nullptr; }
    void hold_pointer(bool held) override { pointer_held_ = held; }
    // Whether the window would hold the desktop's pointer now, as the game last asked.
    bool pointer_held() const { return pointer_held_; }

    void at(uint64_t virtual_us, std::function<void()> action);
    size_t pending() const { return actions_.size(); }
    uint64_t turns_paced() const { return turns_paced_; }
    uint64_t pumps() const { return pumps_; }

    // Without a device, opening the audio output fails as on a machine without sound.
    void set_audio_device(bool present) { audio_device_ = present; }
    bool audio_open() const { return audio_render_ != nullptr; }
    uint32_t audio_rate() const { return audio_rate_; }
    // Pulls frames from the open output as the device's thread would; false when none is open.
    bool render_audio(int16_t* frames, uint32_t frame_count);

  private:
    struct Scheduled {
        uint64_t when;
        std::function<void()> action;
    };
    std::vector<Scheduled> actions_;
    uint64_t turns_paced_ = 0;
    uint64_t pumps_ = 0;
    bool audio_device_ = true;
    bool screen_seen_ = false;
    bool pointer_held_ = false;
    AudioRender audio_render_ = nullptr;
    uint32_t audio_rate_ = 0;
};
