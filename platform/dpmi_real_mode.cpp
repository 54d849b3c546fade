#include "platform/dpmi_real_mode.h"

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
    uint16_t flags = block.flags & ~(kRealModeCarryFlag | kRealModeZeroFlag);
    if (regs.carry) flags |= kRealModeCarryFlag;
    if (regs.zero) flags |= kRealModeZeroFlag;
    block.flags = flags;
}
