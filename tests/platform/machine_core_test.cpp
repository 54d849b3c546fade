/*
 * Checks the machine's interrupts, ports and clock through their free functions, with a TestHost
 * and virtual time in place of real waiting. These parts keep their state between calls, so the
 * fixture resets them before and after each test. Time moves when a test advances the clock or, as
 * the busy-wait test shows, when it reads ports.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/host.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/test/test_host.h"

namespace {

class MachineCore : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_interrupts();
        reset_ports();
        clock_use_virtual(true);
        auto test_host = std::make_unique<TestHost>();
        // The pointer is taken before the move gives the host away; it serves only until TearDown
        // shuts the host down.
        test_host_ = test_host.get();
        install_host(std::move(test_host));
    }
    void TearDown() override {
        shutdown_host_backend();
        clock_use_virtual(false);
        reset_interrupts();
        reset_ports();
    }
    TestHost* test_host_ = nullptr;
};

}  // namespace

TEST_F(MachineCore, MissingInterruptServiceSetsCarry) {
    CpuRegisters regs;
    regs.eax = 0x1234;
    call_interrupt(0x33, regs);
    EXPECT_TRUE(regs.carry);
    EXPECT_EQ(regs.eax, 0x1234u);
    set_interrupt_service(0x33, [](CpuRegisters& r) { r.eax = 0xFFFF; });
    // The same registers go in with carry still set, and the service leaves it alone, so the call
    // itself must clear it.
    call_interrupt(0x33, regs);
    EXPECT_FALSE(regs.carry);
    EXPECT_EQ(regs.eax, 0xFFFFu);
}

TEST_F(MachineCore, IrqGoesToTheInstalledHandlerElseTheDefaultAndWaitsWhileDisabled) {
    std::vector<char> calls;
    set_default_vector(9, [&] { calls.push_back('d'); });
    raise_irq(1);
    set_interrupt_vector(9, [&] { calls.push_back('g'); });
    raise_irq(1);
    disable_interrupts();
    // This one is held back, not lost: the count stays at 2 until enable_interrupts delivers it,
    // with no pump needed.
    raise_irq(1);
    EXPECT_EQ(calls.size(), 2u);
    enable_interrupts();
    EXPECT_EQ(calls, (std::vector<char>{'d', 'g', 'g'}));
    EXPECT_EQ(irq_vector(12), 0x74);
}

TEST_F(MachineCore, UnclaimedPortsReadFFAndClaimedPortsReachTheirDevice) {
    EXPECT_EQ(port_in8(0x3DA), 0xFF);
    uint8_t latch = 0;
    claim_ports(
        0x3C8, 0x3C9, [&](uint16_t p) { return static_cast<uint8_t>(p == 0x3C9 ? latch : 0); },
        [&](uint16_t, uint8_t v) { latch = v; });
    port_out8(0x3C9, 42);
    EXPECT_EQ(port_in8(0x3C9), 42);
    // The lower port gives the low byte, here 0, and 0x3C9 the high byte, 42.
    EXPECT_EQ(port_in16(0x3C8), 42 << 8);
    release_ports(0x3C8, 0x3C9);
    EXPECT_EQ(port_in8(0x3C9), 0xFF);
}

TEST_F(MachineCore, BusyWaitOnPortsAdvancesTheVirtualClockAndRunsScriptedInput) {
    bool fired = false;
    test_host_->at(500, [&] { fired = true; });
    int reads = 0;
    // The limit on reads ends the loop should the clock stand still.
    while (!fired && reads < 10000) {
        port_in8(0x60);
        ++reads;
    }
    EXPECT_TRUE(fired);
    EXPECT_GE(clock_microseconds(), 500u);
    EXPECT_EQ(test_host_->pending(), 0u);
}

TEST_F(MachineCore, ARunningCalendarFollowsTheClockFromItsStart) {
    clock_run_calendar_from(1715731195);  // 14 May 2024, 23:59:55 UTC, a Tuesday
    // 4.99 seconds after 23:59:55 is 23:59:59.99; the 10000 microseconds added later reach
    // midnight exactly.
    clock_advance_microseconds(4990000);
    ClockCalendar c = clock_calendar();
    EXPECT_EQ(c.day, 14);
    EXPECT_EQ(c.weekday, 2);
    EXPECT_EQ(c.second, 59);
    EXPECT_EQ(c.hundredths, 99);
    clock_advance_microseconds(10000);
    c = clock_calendar();
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 5);
    EXPECT_EQ(c.day, 15);
    EXPECT_EQ(c.weekday, 3);
    EXPECT_EQ(c.hour * 3600 + c.minute * 60 + c.second, 0);
    clock_stop_running_calendar();
    EXPECT_GT(clock_calendar().year, 2024 - 1) << "the real calendar again";
}

TEST_F(MachineCore, BiosTicksFollowTheClock) {
    EXPECT_EQ(clock_bios_ticks(), 0u);
    clock_advance_microseconds(1000000);
    EXPECT_EQ(clock_bios_ticks(), 18u);
    // Ticks come from the total time: 10 seconds at about 18.2 a second give 182, while rounding
    // down each advance would give 18 + 163 = 181.
    clock_advance_microseconds(9000000);
    EXPECT_EQ(clock_bios_ticks(), 182u);
}
