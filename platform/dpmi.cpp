#include "platform/dpmi.h"

#include <map>

namespace {

// Built before main, so that it outlives the machine's stop at exit: a game that ends early
// through exit() stops the machine (freeing the launcher's block through these functions)
// from an exit handler, after the statics built during the run are gone.
std::map<uint16_t, InterruptService> table;

std::map<uint16_t, InterruptService>& functions() {
    return table;
}

void dispatch_dpmi_function(CpuRegisters& regs) {
    auto& table = functions();
    auto it = table.find(static_cast<uint16_t>(regs.eax & 0xFFFF));
    if (it == table.end()) {
        regs.eax = (regs.eax & 0xFFFF0000u) | kDpmiUnsupportedFunction;
        regs.carry = true;
        return;
    }
    it->second(regs);
}

}  // namespace

void set_dpmi_function(uint16_t function, InterruptService service) {
    if (service) {
        functions()[function] = std::move(service);
    } else {
        functions().erase(function);
    }
}

void install_dpmi() {
    set_interrupt_service(kDpmiInterrupt, dispatch_dpmi_function);
}

bool dpmi_installed() {
    return interrupt_service_installed(kDpmiInterrupt);
}
