/*
 * Translates between the RealModeRegisters block a program keeps in memory and the CpuRegisters
 * that interrupt services take. A DPMI call enters at simulate_for_program, which finds the block
 * and passes a copy to simulate_real_mode_interrupt; that runs the service through call_interrupt
 * and fills in the results.
 */
#include "platform/dpmi_real_mode.h"

#include <cstring>

#include "platform/address_space.h"
#include "platform/dpmi.h"

namespace {

constexpr uint16_t kErrorInvalidValue = 0x8021;

void simulate_for_program(CpuRegisters& regs) {
    uint8_t* place = linear_range_to_ptr(regs.edi, sizeof(RealModeRegisters));
    if (!place) {
        // Only AX takes the error code; the upper half of EAX survives, so 0x12345678 becomes
        // 0x12348021.
        regs.eax = (regs.eax & 0xFFFF0000u) | kErrorInvalidValue;
        regs.carry = true;
        return;
    }
    // The interrupt works on a local copy, so the program's block is written once, after the
    // service has returned.
    RealModeRegisters block;
    std::memcpy(&block, place, sizeof block);
    simulate_real_mode_interrupt(static_cast<uint8_t>(regs.ebx & 0xFF), block);
    std::memcpy(place, &block, sizeof block);
}

}  // namespace

void simulate_real_mode_interrupt(uint8_t number, RealModeRegisters& block) {
    CpuRegisters regs;
    regs.eax = block.eax;
    regs.ebx = block.ebx;
    regs.ecx = block.ecx;
    regs.edx = block.edx;
    regs.esi = block.esi;
    regs.edi = block.edi;
    regs.ebp = block.ebp;
    regs.ds = block.ds;
    regs.es = block.es;
    regs.fs = block.fs;
    regs.gs = block.gs;
    regs.carry = (block.flags & kRealModeCarryFlag) != 0;
    regs.zero = (block.flags & kRealModeZeroFlag) != 0;
    call_interrupt(number, regs);
    block.eax = regs.eax;
    block.ebx = regs.ebx;
    block.ecx = regs.ecx;
    block.edx = regs.edx;
    block.esi = regs.esi;
    block.edi = regs.edi;
    block.ebp = regs.ebp;
    block.ds = regs.ds;
    block.es = regs.es;
    block.fs = regs.fs;
    block.gs = regs.gs;
    // Flag bits other than carry and zero come back as the caller gave them: 0x0203 with carry now
    // clear and zero set returns as 0x0242.
    uint16_t flags = block.flags & ~(kRealModeCarryFlag | kRealModeZeroFlag);
    if (regs.carry) flags |= kRealModeCarryFlag;
    if (regs.zero) flags |= kRealModeZeroFlag;
    block.flags = flags;
}

void install_dpmi_real_mode() {
    set_dpmi_function(kDpmiSimulate, simulate_for_program);
    if (!dpmi_installed()) install_dpmi();
}
