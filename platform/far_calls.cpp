/*
 * Resolves a call by address to either a registered game procedure or the single loaded-code
 * handler. A far call is first turned into a linear address through its descriptor and then takes
 * the same route.
 */
#include "platform/far_calls.h"

#include <vector>

#include "platform/dpmi_descriptors.h"

namespace {

// Above every address of the space (whose size is below 4 GB - 4 KB).
constexpr uint32_t kProcedureBase = 0xFFFFF000u;
constexpr uint32_t kProcedureStep = 4;

std::vector<FarProcedure> procedures;
LoadedCodeHandler loaded_code;

}  // namespace

uint32_t register_game_procedure(FarProcedure procedure) {
    procedures.push_back(std::move(procedure));
    // Entries are never removed, so an address keeps its meaning: the first procedure gets
    // 0xFFFFF000, the third 0xFFFFF008.
    return kProcedureBase + static_cast<uint32_t>(procedures.size() - 1) * kProcedureStep;
}

void call_procedure(uint32_t address, CpuRegisters& regs) {
    if (address >= kProcedureBase) {
        uint32_t index = (address - kProcedureBase) / kProcedureStep;
        if (index < procedures.size() && procedures[index]) {
            procedures[index](regs);
            return;
        }
    } else if (loaded_code && loaded_code(address, regs)) {
        return;
    }
    // Reached when the index is past the list, the procedure is empty, or the handler is absent or
    // declines the address.
    regs.eax &= 0xFFFF0000u;
    regs.carry = true;
}

void far_call(uint16_t selector, uint32_t offset, CpuRegisters& regs) {
    uint32_t base = 0, limit = 0;
    // The limit is the last valid offset, so an offset equal to it is still accepted.
    if (!dpmi_descriptor(selector, base, limit) || offset > limit) {
        regs.eax &= 0xFFFF0000u;
        regs.carry = true;
        return;
    }
    call_procedure(base + offset, regs);
}

void set_loaded_code_handler(LoadedCodeHandler handler) {
    loaded_code = std::move(handler);
}
