#include <vector>

#include "platform/vga_input_status.h"
#include "tests/platform/video_machine.h"

namespace {

using VgaRetrace = VideoMachine;

bool retrace_seen() {
    return (port_in8(0x3DA) & 0x08) != 0;
}

TEST_F(VgaRetrace, ComesSeventyTimesASecondOfTheClock) {
    // Every port read is a pump point, one microsecond on the virtual clock.
    std::vector<uint64_t> seen_at;
    while (clock_microseconds() < 1000000)
        if (retrace_seen()) seen_at.push_back(clock_microseconds());
    ASSERT_EQ(seen_at.size(), 70u);
    for (size_t k = 1; k <= seen_at.size(); ++k) {
        uint64_t begins = (k * 1000000 + 69) / 70;  // retrace k begins at k/70 s
        EXPECT_EQ(seen_at[k - 1], begins) << "retrace " << k;
    }
}

TEST_F(VgaRetrace, BusyWaitEndsAtTheNextRetraceAndSeesItOnce) {
    uint64_t start = clock_microseconds();
    while (!retrace_seen()) {
    }
    uint64_t first = clock_microseconds();
    EXPECT_GT(first, start);
    EXPECT_LE(first - start, 1000000u / 70 + 1);
    EXPECT_FALSE(retrace_seen());  // the same retrace is not shown twice
    while (!retrace_seen()) {
    }
    EXPECT_EQ(retrace_number_at(clock_microseconds()), retrace_number_at(first) + 1);
}

TEST_F(VgaRetrace, ARetraceMissedWhileAwayIsShownToTheNextRead) {
    while (!retrace_seen()) {
    }
    // Away for one and a half frames: the retrace in between is still reported, once.
    clock_advance_microseconds(1000000 / 70 * 3 / 2);
    EXPECT_TRUE(retrace_seen());
    EXPECT_FALSE(retrace_seen());
}

}  // namespace
