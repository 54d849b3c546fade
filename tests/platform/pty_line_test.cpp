// A pseudo-terminal line whose far end has gone (the other program closed it or ended) is as
// silent as an empty line, and a wait on it lasts as long as on an empty one: a program that
// waits for the next byte in a loop sleeps through its waits instead of spinning.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/uart_line.h"

namespace {

constexpr int kWaits = 10;
constexpr uint32_t kWaitMicroseconds = 5000;

TEST(PtyLineTest, AWaitLastsItsTimeWhetherTheFarEndIsThereOrGone) {
    for (const bool far_gone : {false, true}) {
        std::unique_ptr<SerialLine> near, far;
        std::string why;
        ASSERT_TRUE(open_pty_pair(near, far, why)) << why;
        if (far_gone) far.reset();
        // A wait may last longer than asked, never shorter: the waits together take at least
        // their time, however busy the machine.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kWaits; ++i) near->wait(kWaitMicroseconds);
        const auto waited = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
        EXPECT_GE(waited.count(), int64_t{kWaits} * kWaitMicroseconds)
            << (far_gone ? "far end gone" : "far end there");
        uint8_t byte = 0;
        EXPECT_EQ(near->read(&byte, 1), 0u) << (far_gone ? "far end gone" : "far end there");
    }
}

}  // namespace
