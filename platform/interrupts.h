// Software interrupts and hardware interrupt lines of the emulated machine. Devices answer
// the services the game calls (video BIOS, keyboard BIOS, mouse driver, DPMI, ...) by
// registering a service here; the game installs its own handlers on vectors, which raised
// IRQs then call on the game's thread, at pump points.
#pragma once

#include <cstdint>
#include <functional>

// The 32-bit register set of a software interrupt call, as the extender passes it.
struct CpuRegisters {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0, ebp = 0;
    uint16_t ds = 0, es = 0, fs = 0, gs = 0;
    bool carry = false;   // set by a service on failure
    bool zero = false;    // zero flag, used by a few BIOS services
};

using InterruptService = std::function<void(CpuRegisters&)>;

// Registers the device that answers interrupt `number`; an empty function removes it.
void set_interrupt_service(uint8_t number, InterruptService service);
bool interrupt_service_installed(uint8_t number);
// Issues a software interrupt. With no service registered the call returns with carry set
// and the registers otherwise unchanged, as on a machine without that driver.
void call_interrupt(uint8_t number, CpuRegisters& regs);

// Real-mode register block of the DPMI "simulate real-mode interrupt" call (50 bytes).
#pragma pack(push, 1)
struct RealModeRegisters {
    uint32_t edi, esi, ebp, reserved, ebx, edx, ecx, eax;
    uint16_t flags, es, ds, fs, gs, ip, cs, sp, ss;
};
#pragma pack(pop)
static_assert(sizeof(RealModeRegisters) == 50);

// Hardware interrupts. A vector's handler is what the game installed (null = none); the
// BIOS default runs when the game has installed nothing.
using VectorHandler = std::function<void()>;
void set_interrupt_vector(uint8_t vector, VectorHandler handler);
VectorHandler get_interrupt_vector(uint8_t vector);
void set_default_vector(uint8_t vector, VectorHandler handler);
// Delivers IRQ `irq` (0-15) now: the installed handler of its vector, else the default.
void raise_irq(uint8_t irq);
uint8_t irq_vector(uint8_t irq);

// Interrupts enabled (STI) or disabled (CLI): while disabled, raised IRQs are held and
// delivered when interrupts are enabled again.
void disable_interrupts();
void enable_interrupts();
bool interrupts_enabled();

// Drops every registered service, vector and held IRQ (tests start from a bare machine).
void reset_interrupts();
