// Stand-in for the VESA calls until the screen modes are built: only the bank switch, which
// the pointer needs in banked modes.
#include "gfx/screen_state.h"
#include "gfx/vesa_bios.h"
#include "platform/interrupts.h"

int32_t set_vesa_bank(uint16_t bank) {
    if (bank == current_bank) return 1;
    uint32_t granularity = bank_granularity != 0 ? bank_granularity : 64;
    for (uint32_t window : {0u, 1u}) {
        CpuRegisters regs;
        regs.eax = 0x4F05;
        regs.ebx = window;
        regs.edx = bank * 64u / granularity;
        call_interrupt(0x10, regs);
    }
    current_bank = bank;
    return 1;
}
