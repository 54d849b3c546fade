#include <vector>

#include "platform/vga_dac.h"
#include "tests/platform/video_machine.h"

namespace {

using VgaDac = VideoMachine;

TEST_F(VgaDac, WritesAndReadsBackEveryRegisterThroughThePorts) {
    // One index write, then 768 data bytes: the write index steps on after every blue.
    port_out8(0x3C8, 0);
    for (int i = 0; i < 768; ++i) port_out8(0x3C9, static_cast<uint8_t>((i * 7 + 3) % 64));

    port_out8(0x3C7, 0);
    EXPECT_EQ(port_in8(0x3C7), 0x03);  // read mode
    for (int i = 0; i < 768; ++i) ASSERT_EQ(port_in8(0x3C9), (i * 7 + 3) % 64) << "component " << i;

    uint8_t shown[768];
    video_dac_colours(shown);
    EXPECT_EQ(shown[3 * 200 + 1], (601 * 7 + 3) % 64);
}

TEST_F(VgaDac, KeepsSixBitsAndRestartsTheCycleOnEachIndexWrite) {
    port_out8(0x3C8, 10);
    port_out8(0x3C9, 0xFF);  // red of 10, top bits dropped
    port_out8(0x3C9, 0x41);  // green of 10
    port_out8(0x3C8, 20);    // a new index starts again at red
    port_out8(0x3C9, 5);
    port_out8(0x3C9, 6);
    port_out8(0x3C9, 7);
    port_out8(0x3C9, 9);  // red of 21
    EXPECT_EQ(port_in8(0x3C8), 21);
    EXPECT_EQ(port_in8(0x3C7), 0x00);  // write mode

    port_out8(0x3C7, 10);
    std::vector<uint8_t> read;
    for (int i = 0; i < 9; ++i) read.push_back(port_in8(0x3C9));
    port_out8(0x3C7, 21);
    read.push_back(port_in8(0x3C9));
    std::vector<uint8_t> expected = {63, 1, 0, 0, 0, 0, 0, 0, 0, 9};
    EXPECT_EQ(read, expected);
}

TEST_F(VgaDac, KeepsThePixelMaskForTheScreen) {
    EXPECT_EQ(port_in8(0x3C6), 0xFF);
    port_out8(0x3C6, 0x0F);
    EXPECT_EQ(port_in8(0x3C6), 0x0F);
    EXPECT_EQ(video_dac_mask(), 0x0F);
}

TEST(VgaDacColour, WidensSixBitComponentsToEightBits) {
    const uint8_t rgb[3] = {63, 0, 32};
    EXPECT_EQ(video_dac_argb(rgb), 0xFFFF0082u);  // 63 -> 255, 0 -> 0, 32 -> 128 + 2
}

}  // namespace
