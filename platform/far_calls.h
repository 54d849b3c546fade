// Calls between the game and driver code by address. The game hands drivers the address of
// a procedure of its own (the mouse driver's event handler); it calls into driver images it
// loaded itself (GRIP.GLL) through a far pointer. Game procedures get addresses in a range
// no memory uses; a call into a loaded image is answered by that kit's stand-in.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/interrupts.h"

using FarProcedure = std::function<void(CpuRegisters&)>;

// Gives a game procedure an address that drivers can be handed in a register.
uint32_t register_game_procedure(FarProcedure procedure);
// Calls the procedure at a linear address: a game procedure, or code in a loaded image.
// Nothing there: carry set and AX 0, as a driver that failed.
void call_procedure(uint32_t address, CpuRegisters& regs);
// A far call through a selector and offset (the selector's base plus the offset, inside its
// limit).
void far_call(uint16_t selector, uint32_t offset, CpuRegisters& regs);

// The stand-in for code loaded into memory: it answers calls to addresses inside the image
// it stands for, returning true; an empty function removes it.
using LoadedCodeHandler = std::function<bool(uint32_t address, CpuRegisters& regs)>;
void set_loaded_code_handler(LoadedCodeHandler handler);
