// The serial ports of the machine: 16450 UARTs at the usual I/O bases, each raising its IRQ
// through the interrupt controller when a byte has come and the game has enabled it. The
// line behind a port is named by the environment: GAME_COM1 .. GAME_COM4 hold
//   pty:LINK          a new pseudo-terminal, its far end linked at the path LINK
//   modem:DIR/NUMBER  an emulated Hayes modem answering on the number NUMBER of the folder DIR
//   PATH              a serial device or the far end of another game's pseudo-terminal;
//                     a path not made yet is looked for again until it is
// For tests the line can lose and damage bytes on their way out: GAME_SERIAL_DROP_PERMILLE
// and GAME_SERIAL_NOISE_PERMILLE (0 to 1000; a damaged byte has one of its low seven bits
// turned, and the next 128 bytes are not damaged), and the virtual clock can run faster while a
// port waits for its line (GAME_SERIAL_TIME_SCALE).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/uart_line.h"

// Line status bits.
inline constexpr uint8_t kStatusDataReady = 0x01, kStatusTransmitEmpty = 0x20;

inline constexpr int kSerialPortCount = 4;

struct UartPlacement {
    uint16_t base;
    uint8_t irq;
};
inline constexpr UartPlacement kUartPlacements[kSerialPortCount] = {
    {0x3F8, 4}, {0x2F8, 3}, {0x3E8, 4}, {0x2E8, 3}};

// Puts a UART on port `index` (0-3) at its usual base, joined to `line`; a null line takes
// the UART away.
void attach_uart(int index, std::unique_ptr<SerialLine> line);
// Attaches a UART to every port whose environment variable names a line; false, with the
// reason, when a named line cannot be opened.
bool attach_uarts_from_environment(std::string& why);
void detach_uarts();
bool uart_attached(int index);
// Whether the line of port `index` carries bytes (a path named before its device was made does
// not until it is); when not, why. A port without a UART has nothing to wait for: true.
bool uart_line_ready(int index, std::string& why);

// Waits up to the given real microseconds for the line of the UART at `base` and hands what
// came to the UART (the receive path's idle call); on the virtual clock the time spent moves it.
void uart_wait(uint16_t base, uint32_t microseconds);

// Bytes the line settings dropped and damaged so far, on sending.
uint64_t uart_bytes_dropped();
uint64_t uart_bytes_damaged();
void set_uart_noise(uint32_t drop_permille, uint32_t noise_permille);
// How many times faster than real time the virtual clock runs while a port waits (1 to 1000).
void set_uart_time_scale(uint32_t scale);
