#include "platform/multiplex.h"

#include <map>

namespace {

// Made before the program starts, so that it outlives the machine's own shutdown at exit.
std::map<uint8_t, InterruptService> drivers;

void dispatch_to_driver(CpuRegisters& regs) {
    auto it = drivers.find(static_cast<uint8_t>(regs.eax >> 8));
    if (it != drivers.end()) it->second(regs);
}

}  // namespace

void set_multiplex_function(uint8_t function, InterruptService service) {
    if (service) {
        drivers[function] = std::move(service);
    } else {
        drivers.erase(function);
    }
    if (!interrupt_service_installed(kMultiplexInterrupt))
        set_interrupt_service(kMultiplexInterrupt, dispatch_to_driver);
}
