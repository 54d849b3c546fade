/*
 * Drives the DPMI services through their interrupt: conventional memory, selectors and simulated
 * real-mode interrupts. Function numbers and arguments go in through registers, and failure comes
 * back in the carry flag with a code in AX. Allocations, selectors and interrupt handlers are
 * shared state, so the fixture resets the interrupts and makes a new address space for each test.
 */
#include "platform/dos_memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/address_space.h"
#include "platform/dpmi.h"
#include "platform/dpmi_descriptors.h"
#include "platform/dpmi_real_mode.h"
#include "platform/multiplex.h"

namespace {

class DosMemory : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_interrupts();
        init_address_space(2 * 1024 * 1024);
        install_dos_memory();
    }
    void TearDown() override {
        reset_interrupts();
        release_address_space();
    }
    static CpuRegisters dpmi(uint32_t function, uint32_t bx = 0, uint32_t dx = 0) {
        CpuRegisters regs;
        regs.eax = function;
        regs.ebx = bx;
        regs.edx = dx;
        call_interrupt(kDpmiInterrupt, regs);
        return regs;
    }
};

// Sizes are in paragraphs of 16 bytes, the step between two segment values.
constexpr uint32_t kFreeParagraphs = kDosMemoryTopSegment - kFirstFreeDosSegment;

TEST_F(DosMemory, AllocatesUsableBlocksBelow640K) {
    CpuRegisters a = dpmi(0x0100, 0x100);
    ASSERT_FALSE(a.carry);
    CpuRegisters b = dpmi(0x0100, 0x20);
    ASSERT_FALSE(b.carry);
    uint32_t seg_a = a.eax & 0xFFFF, seg_b = b.eax & 0xFFFF;
    EXPECT_EQ(seg_a, kFirstFreeDosSegment);  // first fit from the bottom
    // The blocks touch: nothing is kept between them, so block b starts exactly 0x100 paragraphs
    // after a.
    EXPECT_EQ(seg_b, seg_a + 0x100);
    EXPECT_NE(a.edx & 0xFFFF, 0u);
    EXPECT_NE(a.edx & 0xFFFF, b.edx & 0xFFFF);
    std::memset(linear_to_ptr(seg_a * 16), 0x5A, 0x1000);
    std::memset(linear_to_ptr(seg_b * 16), 0xA5, 0x200);
    // The first fill ends at offset 0xFFF and the second starts at the very next byte. The last
    // byte of the first still being 0x5A shows that the blocks do not overlap.
    EXPECT_EQ(*linear_to_ptr(seg_a * 16 + 0xFFF), 0x5A);
    EXPECT_EQ(dos_memory_largest_free(), kFreeParagraphs - 0x120);

    // A block is freed by the selector that came back in DX, not by its segment. Freeing it a
    // second time fails with 9 in AX.
    EXPECT_FALSE(dpmi(0x0101, 0, a.edx).carry);
    CpuRegisters again = dpmi(0x0101, 0, a.edx);
    EXPECT_TRUE(again.carry);
    EXPECT_EQ(again.eax & 0xFFFF, 9u);
    // The freed gap is found first again.
    CpuRegisters c = dpmi(0x0100, 0x80);
    EXPECT_EQ(c.eax & 0xFFFF, kFirstFreeDosSegment);
}

TEST_F(DosMemory, ReportsTheLargestBlockWhenARequestFails) {
    CpuRegisters used = dpmi(0x0100, 0x1000);
    ASSERT_FALSE(used.carry);
    CpuRegisters too_big = dpmi(0x0100, 0xFFFF);
    EXPECT_TRUE(too_big.carry);
    EXPECT_EQ(too_big.eax & 0xFFFF, 8u);
    // On failure BX holds the largest size that would have fitted. The test later asks for exactly
    // that many paragraphs and gets them, which leaves 0 free. A request for 0 paragraphs fails.
    EXPECT_EQ(too_big.ebx & 0xFFFF, kFreeParagraphs - 0x1000);
    EXPECT_TRUE(dpmi(0x0100, 0).carry);
    CpuRegisters rest = dpmi(0x0100, kFreeParagraphs - 0x1000);
    EXPECT_FALSE(rest.carry);
    EXPECT_EQ(dos_memory_largest_free(), 0u);
}

TEST_F(DosMemory, UnknownFunctionsAndANewSpace) {
    CpuRegisters unknown = dpmi(0x0999);
    EXPECT_TRUE(unknown.carry);
    EXPECT_EQ(unknown.eax & 0xFFFF, kDpmiUnsupportedFunction);
    ASSERT_FALSE(dpmi(0x0100, kFreeParagraphs).carry);
    // A new address space has all its conventional memory free.
    init_address_space(2 * 1024 * 1024);
    EXPECT_FALSE(dpmi(0x0100, kFreeParagraphs).carry);
    // The dispatcher comes back after the interrupts were reset, with its functions.
    reset_interrupts();
    // With the interrupts reset nothing serves the call, and it fails. After install_dpmi() it
    // fails with 8 instead: function 0x0100 is known again without install_dos_memory(), and the
    // memory taken above is still taken.
    EXPECT_TRUE(dpmi(0x0100, 1).carry);
    install_dpmi();
    CpuRegisters full = dpmi(0x0100, 1);
    EXPECT_TRUE(full.carry);
    EXPECT_EQ(full.eax & 0xFFFF, 8u);
}

TEST_F(DosMemory, ABlocksSelectorGivesItsBaseAndASegmentGetsOneSelector) {
    install_dpmi_descriptors();
    const CpuRegisters block = dpmi(0x0100, 2);
    ASSERT_FALSE(block.carry);
    const CpuRegisters base = dpmi(0x0006, block.edx & 0xFFFF);
    ASSERT_FALSE(base.carry);
    // The base comes back in two halves, the high one in CX and the low one in DX. It must equal
    // the segment times 16, as with segment 0x1234 and base 0x12340 below.
    EXPECT_EQ((base.ecx & 0xFFFF) << 16 | (base.edx & 0xFFFF), (block.eax & 0xFFFF) * 16);
    const CpuRegisters first = dpmi(0x0002, 0x1234);
    const CpuRegisters again = dpmi(0x0002, 0x1234);
    ASSERT_FALSE(first.carry);
    EXPECT_EQ(first.eax & 0xFFFF, again.eax & 0xFFFF);
    const CpuRegisters mapped = dpmi(0x0006, first.eax & 0xFFFF);
    EXPECT_EQ((mapped.ecx & 0xFFFF) << 16 | (mapped.edx & 0xFFFF), 0x12340u);
    EXPECT_TRUE(dpmi(0x0006, 0x7777).carry);
}

TEST_F(DosMemory, ARealModeInterruptRunsWithTheRegisterBlockInMemory) {
    install_dpmi_real_mode();
    set_multiplex_function(0x42, [](CpuRegisters& regs) { regs.ebx = regs.ecx + 1; });
    // Four paragraphs are 64 bytes, enough for the 50 bytes of a DPMI real-mode register block.
    const CpuRegisters block = dpmi(0x0100, 4);
    const uint32_t linear = (block.eax & 0xFFFF) * 16;
    RealModeRegisters registers{};
    // The multiplex interrupt picks its handler by AH, here 0x42.
    registers.eax = 0x4200;
    registers.ecx = 41;
    std::memcpy(linear_to_ptr(linear), &registers, sizeof registers);
    CpuRegisters call;
    // Function 0x0300 simulates the real-mode interrupt given in BL, 0x2F, with the registers
    // found at the address in EDI. The handler's result is written back to that block, so 41 + 1
    // is read from memory and not from `call`.
    call.eax = 0x0300;
    call.ebx = 0x2F;
    call.edi = linear;
    call_interrupt(kDpmiInterrupt, call);
    ASSERT_FALSE(call.carry);
    std::memcpy(&registers, linear_to_ptr(linear), sizeof registers);
    EXPECT_EQ(registers.ebx, 42u);
    call.edi = 0xFFFFFFF0u;  // the block outside memory
    call_interrupt(kDpmiInterrupt, call);
    EXPECT_TRUE(call.carry);
    set_multiplex_function(0x42, nullptr);
}

}  // namespace
