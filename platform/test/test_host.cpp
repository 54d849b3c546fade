#include "platform/test/test_host.h"

#include "platform/clock.h"

void TestHost::at(uint64_t virtual_us, std::function<void()> action) {
    actions_.push_back({virtual_us, std::move(action)});
}

void TestHost::pump() {
    ++pumps_;
    uint64_t now = clock_microseconds();
    // Actions may schedule further actions: collect the due ones first.
    std::vector<Scheduled> due;
    for (auto it = actions_.begin(); it != actions_.end();) {
        if (it->when <= now) {
            due.push_back(std::move(*it));
            it = actions_.erase(it);
        } else {
            ++it;
        }
    }
    for (Scheduled& s : due) s.action();
}

bool TestHost::open_audio(uint32_t rate, AudioRender render, std::string& why) {
    if (!audio_device_) {
        why = "the test host's audio device is switched off";
        return false;
    }
    audio_render_ = render;
    audio_rate_ = rate;
    return true;
}

bool TestHost::render_audio(int16_t* frames, uint32_t frame_count) {
    if (!audio_render_) return false;
    audio_render_(frames, frame_count);
    return true;
}
