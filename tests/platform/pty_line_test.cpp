// A pseudo-terminal line whose other end has gone (the other program closed it or ended) is as
// silent as an empty line, and a wait on it lasts as long as on an empty one: a program that
// waits for the next byte in a loop sleeps through its waits instead of spinning. So it is at
// either end: the one that made the pseudo-terminal, and the far end another program opened.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/uart_line.h"

namespace {

constexpr int kWaits = 10;
constexpr uint32_t kWaitMicroseconds = 5000;

TEST(PtyLineTest, AWaitLastsItsTimeWhetherTheOtherEndIsThereOrGone) {
    const struct {
        const char* name;
        bool other_gone;
        bool at_far_end;
    } cases[] = {{"near end, far end there", false, false},
                 {"near end, far end gone", true, false},
                 {"far end, near end there", false, true},
                 {"far end, near end gone", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SerialLine> near, far;
        std::string why;
        ASSERT_TRUE(open_pty_pair(near, far, why)) << why;
        std::unique_ptr<SerialLine>& line = c.at_far_end ? far : near;
        if (c.other_gone) (c.at_far_end ? near : far).reset();
        // A wait may last longer than asked, never shorter: the waits together take at least
        // their time, however busy the machine.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kWaits; ++i) line->wait(kWaitMicroseconds);
        const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        EXPECT_GE(waited.count(), int64_t{kWaits} * kWaitMicroseconds);
        uint8_t byte = 0;
        EXPECT_EQ(line->read(&byte, 1), 0u);
    }
}

}  // namespace
