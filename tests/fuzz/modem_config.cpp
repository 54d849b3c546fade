// modem.cfg as any text: every value lands in its port row or string, within bounds.
#include <cstdint>
#include <cstring>

#include "net/modem_control.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    reset_serial_ports();
    reset_modem_strings();
    modem_apply_config(reinterpret_cast<const char*>(data), size);
    for (const SerialPortRow& row : serial_ports)
        if (row.irq > 7 || row.vector != row.irq + 8) __builtin_trap();
    if (std::strlen(modem_strings.init) >= kModemStringBytes) __builtin_trap();
    return 0;
}
