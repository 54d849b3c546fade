// The serial ports COM1-COM4 for a two-station link: each port's record lives in
// conventional memory, its receive interrupt fills a 2048-byte ring there, bytes go out by
// polling the UART, and each turn the two table entries are swapped by the link protocol.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kSerialRingBytes = 2048;
inline constexpr size_t kSerialNameBytes = 16;
// How long a wait for the line lasts before it is looked at again.
inline constexpr uint32_t kLineWaitMicroseconds = 1000;

#pragma pack(push, 1)
struct SerialPort {
    uint8_t handler[131];  // the real-mode handler's room; bytes 2-3 hold the base
    uint8_t reserved[2067];
    uint8_t ring[kSerialRingBytes];
    uint16_t base;
    uint16_t vector;
    uint16_t irq;
    uint16_t read_index;
    uint16_t write_index;
    uint8_t transmit_indices[4];
    uint32_t baud_rate;
    uint8_t port_number;
    uint8_t host_flag;
    uint8_t reserved2;
    uint8_t dial_mode;  // 0 none, 1 tone, 2 pulse
    uint8_t player_count;
    char host_name[kSerialNameBytes];
    char other_name[kSerialNameBytes];
};
#pragma pack(pop)
static_assert(sizeof(SerialPort) == 4301);
static_assert(offsetof(SerialPort, ring) == 2198);
static_assert(offsetof(SerialPort, base) == 4246);
static_assert(offsetof(SerialPort, read_index) == 4252);
static_assert(offsetof(SerialPort, baud_rate) == 4260);
static_assert(offsetof(SerialPort, port_number) == 4264);
static_assert(offsetof(SerialPort, dial_mode) == 4267);
static_assert(offsetof(SerialPort, host_name) == 4269);
static_assert(offsetof(SerialPort, other_name) == 4285);

// One row per port: where its UART is and what its vector held before the port was opened.
struct SerialPortRow {
    uint32_t object;  // linear address of the SerialPort, 0 before the first open
    uint16_t base;
    uint16_t vector;
    uint16_t irq;
    uint16_t flags;  // bit 0: the object is allocated
};
extern SerialPortRow serial_ports[4];

SerialPort* open_serial_port(uint8_t port_number);
int32_t close_serial_port(SerialPort* port);
int32_t serial_set_baud_rate(uint32_t rate, uint8_t port_number);
uint32_t serial_set_divisor(SerialPort* port, uint32_t rate);
void serial_set_dtr(SerialPort* port, bool on);
void serial_set_rts(SerialPort* port, bool on);
int32_t serial_read_byte(SerialPort* port);
void serial_put_byte(SerialPort* port, uint8_t byte);
void serial_write_byte(SerialPort* port, uint8_t byte);
// 1 done, -1 no such port open, -7 the exchange failed or was aborted.
int32_t serial_exchange(uint8_t port_number, void* table, int32_t entry_size);
int32_t send_all_acks(uint8_t port_number);
// The receive interrupt's work for one port.
void serial_receive_interrupt(SerialPort* port);
// The port record of an open or once-opened port, or null.
SerialPort* serial_port_object(uint8_t port_number);
// Bytes the receive interrupt had to drop because the ring was full.
uint32_t serial_ring_overruns();
// Puts the port rows back to their usual bases and IRQs, forgetting the port objects (the
// machine's memory was made anew).
void reset_serial_ports();
