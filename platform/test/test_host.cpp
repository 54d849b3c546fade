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
