// A bare machine with the input devices attached, the virtual clock and the test host.
#pragma once

#include <memory>

#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/dos_memory.h"
#include "platform/dpmi_descriptors.h"
#include "platform/environment.h"
#include "platform/host.h"
#include "platform/input_devices.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/test/test_host.h"

inline TestHost& start_input_machine() {
    reset_interrupts();
    reset_ports();
    clock_use_virtual(true);
    auto host_backend = std::make_unique<TestHost>();
    TestHost& test_host = *host_backend;
    install_host(std::move(host_backend));
    attach_input_devices();
    return test_host;
}

inline void start_memory() {
    init_address_space(4 * 1024 * 1024);
    install_dos_memory();
    install_dpmi_descriptors();
}

// True when every conventional memory block was given back.
inline bool dos_memory_all_free() {
    return dos_memory_largest_free() == uint32_t{kDosMemoryTopSegment - kFirstFreeDosSegment};
}

inline void stop_input_machine() {
    clear_machine_environment();
    reset_interrupts();
    reset_ports();
    clock_use_virtual(false);
}
