/*
 * Drives interrupt 10h as a program would and checks the answers in the registers, in a buffer in
 * low memory and in the picture the display devices report. Calls that answer in registers go
 * through call(); the two VBE calls that fill a buffer go through real_mode_call(), which points
 * ES:DI at kBufferLinear. The bank test writes through the 64 KB window and then looks at the
 * whole video memory, so a wrong mapping cannot hide behind a matching read.
 */
#include <cstring>
#include <vector>

#include "platform/dpmi_real_mode.h"
#include "tests/platform/video_machine.h"

namespace {

constexpr uint32_t kBufferLinear = 0x90000;  // segment 9000h, offset 0

class VideoBios : public VideoMachine {
  protected:
    void SetUp() override {
        VideoMachine::SetUp();
        // Only after the base SetUp, which makes the address space this buffer lies in.
        unpoison_linear(kBufferLinear, 256);
    }
    static uint16_t word_at(uint32_t linear) {
        const uint8_t* p = linear_to_ptr(linear);
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    // A buffer-filling VBE call as the game makes it: through the real-mode interrupt.
    static RealModeRegisters real_mode_call(uint16_t ax, uint16_t cx) {
        RealModeRegisters block{};
        block.eax = ax;
        block.ecx = cx;
        block.es = block.ds = kBufferLinear / 16;
        block.edi = 0;
        simulate_real_mode_interrupt(0x10, block);
        return block;
    }
    static CpuRegisters call(uint32_t eax, uint32_t ebx = 0, uint32_t edx = 0) {
        CpuRegisters r;
        r.eax = eax;
        r.ebx = ebx;
        r.edx = edx;
        call_interrupt(0x10, r);
        return r;
    }
    static uint8_t* window() { return linear_to_ptr(0xA0000); }
};

TEST_F(VideoBios, ReportsAndSetsTheBiosModes) {
    CpuRegisters r = call(0x0F00);
    EXPECT_EQ(r.eax & 0xFFFF, 0x5003u);  // 80 columns, mode 3 as DOS left it
    call(0x0013);
    r = call(0x0F00);
    EXPECT_EQ(r.eax & 0xFFFF, 0x2813u);  // 40 columns, mode 13h
    VideoPicture picture = video_picture();
    EXPECT_EQ(picture.mode, 0x13);
    EXPECT_TRUE(picture.geometry.graphics);
    EXPECT_EQ(picture.geometry.width, 320);
    EXPECT_EQ(picture.geometry.height, 200);
    EXPECT_EQ(picture.geometry.pitch, 320);
    // In mode 13h the window is the picture itself.
    window()[321] = 77;
    EXPECT_EQ(video_picture().pixels[321], 77);
}

TEST_F(VideoBios, ControllerInformationListsTheExtendedModes) {
    RealModeRegisters block = real_mode_call(0x4F00, 0);
    EXPECT_EQ(block.eax & 0xFFFF, 0x004Fu);
    EXPECT_EQ(std::memcmp(linear_to_ptr(kBufferLinear), "VESA", 4), 0);
    EXPECT_EQ(word_at(kBufferLinear + 4), 0x0102);
    EXPECT_EQ(word_at(kBufferLinear + 18), 16);  // 1 MB in 64 KB blocks
    // The list is given as a far pointer, offset at 14 and segment at 16; segment x 16 + offset is
    // its linear address.
    uint32_t list = word_at(kBufferLinear + 16) * 16u + word_at(kBufferLinear + 14);
    std::vector<uint16_t> modes;
    // FFFFh ends the list; the limit of 16 stops the walk if that mark never comes.
    for (uint32_t a = list; word_at(a) != 0xFFFF && modes.size() < 16; a += 2)
        modes.push_back(word_at(a));
    EXPECT_EQ(modes, (std::vector<uint16_t>{0x100, 0x101}));
}

TEST_F(VideoBios, ModeInformationGivesGranularityPitchAndSize) {
    struct Case {
        uint16_t mode;
        uint16_t status, granularity, pitch, width, height;
    };
    const Case cases[] = {{0x101, 0x004F, 64, 640, 640, 480},
                          {0x100, 0x004F, 64, 640, 640, 400},
                          {0x103, 0x014F, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        // Cleared for each case: the zeros expected for the refused mode 103h would otherwise meet
        // the values mode 100h left here.
        std::memset(linear_to_ptr(kBufferLinear), 0, 256);
        RealModeRegisters block = real_mode_call(0x4F01, c.mode);
        EXPECT_EQ(block.eax & 0xFFFF, c.status) << std::hex << c.mode;
        EXPECT_EQ(word_at(kBufferLinear + 4), c.granularity);
        EXPECT_EQ(word_at(kBufferLinear + 16), c.pitch);
        EXPECT_EQ(word_at(kBufferLinear + 18), c.width);
        EXPECT_EQ(word_at(kBufferLinear + 20), c.height);
    }
}

TEST_F(VideoBios, TheWindowShowsTheSelectedBankOfVideoMemory) {
    EXPECT_EQ(call(0x4F02, 0x101).eax & 0xFFFF, 0x004Fu);
    // A 640 x 480 picture takes 307,200 bytes and so ends in the fifth bank of 65,536. Marks on
    // the first and last byte of each bank show that banks neither overlap nor leave holes.
    for (uint32_t bank = 0; bank < 5; ++bank) {
        EXPECT_EQ(call(0x4F05, 0, bank).eax & 0xFFFF, 0x004Fu);
        window()[0] = static_cast<uint8_t>(0x10 + bank);
        window()[0xFFFF] = static_cast<uint8_t>(0x20 + bank);
    }
    const uint8_t* memory = video_picture().pixels;
    for (uint32_t bank = 0; bank < 5; ++bank) {
        EXPECT_EQ(memory[bank * 0x10000], 0x10 + bank);
        EXPECT_EQ(memory[bank * 0x10000 + 0xFFFF], 0x20 + bank);
    }
    // Back to bank 2: the window holds what was written there.
    call(0x4F05, 0, 2);
    EXPECT_EQ(window()[0], 0x12);
    // BH = 1 asks for the bank instead of setting it, and DX brings it back.
    EXPECT_EQ(call(0x4F05, 0x0100).edx & 0xFFFF, 2u);
}

TEST_F(VideoBios, RefusesWindowsAndBanksItDoesNotHave) {
    EXPECT_EQ(call(0x4F05, 0, 1).eax & 0xFFFF, 0x014Fu);  // not in an extended mode
    call(0x4F02, 0x101);
    EXPECT_EQ(call(0x4F05, 1, 1).eax & 0xFFFF, 0x014Fu);   // no window B
    EXPECT_EQ(call(0x4F05, 0, 16).eax & 0xFFFF, 0x014Fu);  // past the 1 MB
    // None of the refused calls has moved window A from bank 0.
    EXPECT_EQ(call(0x4F05, 0x0100).edx & 0xFFFF, 0u);
    EXPECT_EQ(call(0x4F02, 0x103).eax & 0xFFFF, 0x014Fu);
    EXPECT_EQ(video_picture().mode, 0x101);
}

// Bit 15 of the mode number (8000h + 101h) keeps video memory. The mode 13h set at the end clears
// even bank 3, far beyond the 64,000 bytes that mode shows.
TEST_F(VideoBios, AModeSetClearsVideoMemoryUnlessAskedToKeepIt) {
    call(0x4F02, 0x101);
    call(0x4F05, 0, 3);
    window()[5] = 9;
    call(0x4F02, 0x8101);  // keep the contents
    EXPECT_EQ(video_picture().pixels[3 * 0x10000 + 5], 9);
    EXPECT_EQ(call(0x4F05, 0x0100).edx & 0xFFFF, 0u);  // the window starts at bank 0 again
    call(0x0013);
    EXPECT_EQ(video_picture().pixels[3 * 0x10000 + 5], 0);
}

}  // namespace
