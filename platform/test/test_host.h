// The host for tests: no window, no sound, the virtual clock, and scripted input. A test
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

    void at(uint64_t virtual_us, std::function<void()> action);
    size_t pending() const { return actions_.size(); }
    uint64_t turns_paced() const { return turns_paced_; }
    uint64_t pumps() const { return pumps_; }

private:
    struct Scheduled {
        uint64_t when;
        std::function<void()> action;
    };
    std::vector<Scheduled> actions_;
    uint64_t turns_paced_ = 0;
    uint64_t pumps_ = 0;
};
