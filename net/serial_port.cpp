/*
 * Drives the PC's UARTs by port input and output and carries the link protocol's bytes over them.
 * Opening a port puts its record in conventional memory, hooks its interrupt, sets up the UART and
 * hands the protocol two callbacks that work on current_port. Incoming bytes go from the interrupt
 * into the record's ring and are taken out by timed reads; outgoing bytes are written after
 * polling the line status. An exchange needs an open port, and stores its start tick first because
 * the protocol's poll hook measures the time limit from it.
 */
#include "net/serial_port.h"

#include <cstring>
#include <optional>

#include "net/ipx_sessions.h"
#include "net/link_waits.h"
#include "net/serial_link_protocol.h"
#include "net/transport.h"
#include "platform/address_space.h"
#include "platform/dpmi.h"
#include "platform/interrupt_controller.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/uart.h"
#include "shell/game_clock.h"

namespace {

// The vectors are the IRQ plus 8, where a PC in real mode places IRQs 0 to 7. The first and third
// rows share IRQ 4, the second and fourth IRQ 3, so two ports of a pair compete for one vector.
constexpr SerialPortRow kDefaultRows[4] = {
    {0, 0x3F8, 0x0C, 4, 0}, {0, 0x2F8, 0x0B, 3, 0}, {0, 0x3E8, 0x0C, 4, 0}, {0, 0x2E8, 0x0B, 3, 0}};
constexpr uint16_t kRowAllocated = 1;
constexpr uint32_t kDefaultRate = 9600;
constexpr uint32_t kClockRate = 115200;
constexpr uint32_t kIdleTicks = 10;
// The protocol gives a silent peer up after its resends, each after a byte's wait of silence.
constexpr uint32_t kExchangeMostTicks = kLinkMostResends * kLinkByteMilliseconds / 10;
constexpr uint32_t kTransmitWaitMs = 100;

// UART registers, as offsets from the base.
constexpr uint16_t kData = 0, kInterruptEnable = 1, kInterruptId = 2, kLineControl = 3,
                   kModemControl = 4, kLineStatus = 5, kModemStatus = 6;
// OUT2 is the bit that lets the UART's interrupt reach the interrupt controller on a PC; with DTR
// and RTS alone no receive interrupt would arrive.
constexpr uint8_t kDtr = 0x01, kRts = 0x02, kDtrRtsOut2 = 0x0B;

VectorHandler saved_vectors[4];
SerialPort* current_port = nullptr;
uint32_t last_idle_tick = 0;
uint32_t exchange_start_tick = 0;
std::optional<QuitWatch> exchange_quit;
uint32_t ring_overruns = 0;

uint16_t reg(const SerialPort* port, uint16_t offset) {
    return static_cast<uint16_t>(port->base + offset);
}

// DPMI function 0100h takes a size in 16-byte paragraphs and returns a real-mode segment in AX.
// The 4301-byte record rounds up to 269 paragraphs, 4304 bytes, and the segment times 16 is the
// linear address. A set carry means failure, given as 0.
uint32_t allocate_dos_block(uint32_t size) {
    CpuRegisters regs;
    regs.eax = 0x0100;
    regs.ebx = (size + 15) / 16;
    call_interrupt(kDpmiInterrupt, regs);
    if (regs.carry) return 0;
    return (regs.eax & 0xFFFF) * 16u;
}

SerialPort* object_at(uint32_t linear) {
    return reinterpret_cast<SerialPort*>(linear_range_to_ptr(linear, sizeof(SerialPort)));
}

// A set bit blocks its IRQ, so IRQ 4 is bit 0x10. The mask is read first so that other devices'
// bits survive the write. It reaches the first controller, IRQs 0 to 7.
void mask_irq(uint8_t irq, bool masked) {
    uint8_t mask = port_in8(kPicMaskPort);
    mask =
        masked ? static_cast<uint8_t>(mask | 1u << irq) : static_cast<uint8_t>(mask & ~(1u << irq));
    port_out8(kPicMaskPort, mask);
}

// The IRQ stays masked while the UART is half set up. The value 1 written to the interrupt enable
// register asks for an interrupt on received data and for no other cause.
void init_uart(SerialPort* port) {
    const uint8_t irq = static_cast<uint8_t>(port->irq);
    mask_irq(irq, true);
    port_out8(reg(port, kModemControl), 0);
    port_out8(reg(port, kInterruptEnable), 0);
    port_out8(reg(port, kInterruptId), 0);
    port_out8(reg(port, kInterruptEnable), 1);
    port_out8(reg(port, kModemControl), kDtrRtsOut2);
    mask_irq(irq, false);
    // The values are thrown away: reading these registers clears a byte or status change left from
    // before the open, which could otherwise hold the interrupt line up.
    for (uint16_t r : {kInterruptId, kData, kLineStatus, kModemStatus}) port_in8(reg(port, r));
    enable_interrupts();
    serial_set_rts(port, true);
    serial_set_dtr(port, true);
    serial_set_divisor(port, kDefaultRate);
}

// Reads before writing so that the other bits, OUT2 among them, keep their state.
void set_modem_control_bit(SerialPort* port, uint8_t bit, bool on) {
    const uint8_t v = port_in8(reg(port, kModemControl));
    port_out8(reg(port, kModemControl),
              on ? static_cast<uint8_t>(v | bit) : static_cast<uint8_t>(v & ~bit));
}

void serial_send_bytes(const uint8_t* data, uint32_t length) {
    if (!current_port) return;
    for (uint32_t i = 0; i < length; ++i) serial_put_byte(current_port, data[i]);
}

// The ring is looked at before the clock, so a byte already there is taken even with a wait of 0.
// The unsigned difference stays right when the millisecond counter wraps. The caller has already
// checked current_port.
int32_t serial_receive_byte_timed(uint8_t* out, uint32_t milliseconds) {
    const uint32_t start = get_milliseconds();
    for (;;) {
        const int32_t b = serial_read_byte(current_port);
        if (b >= 0) {
            *out = static_cast<uint8_t>(b);
            return 1;
        }
        if (get_milliseconds() - start > milliseconds) return 0;
        uart_wait(current_port->base, kLineWaitMicroseconds);
    }
}

// The wait starts afresh for each byte, so a slow but steady line can take up to count waits in
// total. A result below count means that the line fell silent.
uint32_t serial_receive_bytes(uint8_t* buffer, uint32_t count, uint32_t milliseconds) {
    if (!current_port) return 0;
    uint32_t n = 0;
    while (n < count && serial_receive_byte_timed(buffer + n, milliseconds)) ++n;
    return n;
}

// Runs the idle hook at most once in more than 10 ticks, however often the protocol polls; the
// calls between return 0. The hook's own result is passed on, so it can abort the exchange.
int32_t serial_exchange_idle() {
    const uint32_t now = get_ticks();
    if (ticks_since(last_idle_tick, now) <= kIdleTicks) return 0;
    last_idle_tick = now;
    return link_hooks.exchange_idle ? link_hooks.exchange_idle() : 0;
}

// Each pass of the protocol's wait lasts longer than its byte's wait (the idle hook shows a
// frame; the line is read a tick at a time): counted in resends alone, a silent peer would be
// given up seconds after the resends' own time. The exchange is held to that time as well.
// A station asked to quit waits no longer than the grace for a peer that has gone: the
// protocol's own time would hold its closed window open for half a minute.
int32_t serial_exchange_poll() {
    if (ticks_since(exchange_start_tick, get_ticks()) > kExchangeMostTicks) return kLinkAbort;
    if (exchange_quit && exchange_quit->ends_wait()) return kLinkAbort;
    return serial_exchange_idle();
}

SerialPort* allocated_port(uint8_t port_number);

}  // namespace

SerialPortRow serial_ports[4] = {kDefaultRows[0], kDefaultRows[1], kDefaultRows[2],
                                 kDefaultRows[3]};

namespace {

// Kept apart from kRowAllocated because the record's block outlives a close: the next open of the
// port uses it again instead of allocating another.
bool port_open[4] = {};

SerialPort* allocated_port(uint8_t port_number) {
    if (port_number > 3 || !(serial_ports[port_number].flags & kRowAllocated)) return nullptr;
    return object_at(serial_ports[port_number].object);
}

}  // namespace

void reset_serial_ports() {
    for (int k = 0; k < 4; ++k) {
        serial_ports[k] = kDefaultRows[k];
        saved_vectors[k] = nullptr;
        port_open[k] = false;
    }
    current_port = nullptr;
}

// A closed port gives null here, though its row still holds the record's address.
SerialPort* serial_port_object(uint8_t port_number) {
    return port_number <= 3 && port_open[port_number] ? allocated_port(port_number) : nullptr;
}

SerialPort* open_serial_port(uint8_t port_number) {
    if (port_number > 3) return nullptr;
    SerialPortRow& row = serial_ports[port_number];
    SerialPort* port = allocated_port(port_number);
    uint32_t linear = row.object;
    if (!port) {
        linear = allocate_dos_block(sizeof(SerialPort));
        port = object_at(linear);
        if (!port) return nullptr;
    }
    std::memset(port->handler, 0, sizeof port->handler);
    std::memcpy(port->handler + 2, &row.base, 2);
    port->port_number = port_number;
    port->base = row.base;
    port->vector = row.vector;
    port->irq = row.irq;
    // Equal indices mean an empty ring, so its old bytes need no clearing.
    port->read_index = port->write_index = 0;
    std::memset(port->transmit_indices, 0, sizeof port->transmit_indices);
    port->host_flag = 0;
    std::memset(port->host_name, 0, sizeof port->host_name);
    std::memset(port->other_name, 0, sizeof port->other_name);
    port->dial_mode = 1;
    row.object = linear;
    row.flags |= kRowAllocated;
    const uint8_t vector = static_cast<uint8_t>(row.vector);
    // The old vector is saved and the port marked open before the handler goes in, since the
    // handler finds its record through port_open.
    saved_vectors[port_number] = get_interrupt_vector(vector);
    port_open[port_number] = true;
    // The handler holds the port number and looks the record up at each interrupt, so one that
    // comes after a close finds null and touches nothing.
    set_interrupt_vector(vector, [port_number] {
        if (SerialPort* p = serial_port_object(port_number)) serial_receive_interrupt(p);
    });
    init_uart(port);
    port->baud_rate = kDefaultRate;
    port->player_count = 2;
    current_port = port;
    init_link_protocol(link_protocol);
    // The callbacks are set after the protocol's initialisation, so that it cannot overwrite them.
    set_link_send_callback(link_protocol, serial_send_bytes);
    set_link_receive_callback(link_protocol, serial_receive_bytes);
    return port;
}

// The UART is silenced and its IRQ masked before the old vector returns, so that no receive
// interrupt lands in a handler that does not expect it. A null port counts as closed.
int32_t close_serial_port(SerialPort* port) {
    if (!port) return 1;
    port_out8(reg(port, kInterruptEnable), 0);
    port_out8(reg(port, kModemControl), 0);
    mask_irq(static_cast<uint8_t>(port->irq), true);
    set_interrupt_vector(static_cast<uint8_t>(port->vector), saved_vectors[port->port_number & 3]);
    if (current_port == port) current_port = nullptr;
    port_open[port->port_number & 3] = false;
    return 1;
}

// The limits keep the divisor between 1 and 384 and rule out a division by zero. The division
// rounds down, so the rate returned can differ from the one asked: 56000 gives divisor 2, which is
// really 57600.
uint32_t serial_set_divisor(SerialPort* port, uint32_t rate) {
    if (rate < 300) rate = 300;
    if (rate > kClockRate) rate = kClockRate;
    const uint32_t divisor = kClockRate / rate;
    // While bit 7 of the line control is set, offsets 0 and 1 are the divisor's low and high
    // bytes. An interrupt here would read the divisor as received data. Writing 0x03 brings the
    // data register back, with 8 data bits, no parity and one stop bit.
    disable_interrupts();
    port_out8(reg(port, kLineControl), 0x83);
    port_out8(reg(port, kInterruptEnable), static_cast<uint8_t>(divisor >> 8));
    port_out8(reg(port, kData), static_cast<uint8_t>(divisor & 0xFF));
    port_out8(reg(port, kLineControl), 0x03);
    enable_interrupts();
    return kClockRate / divisor;
}

int32_t serial_set_baud_rate(uint32_t rate, uint8_t port_number) {
    SerialPort* port = serial_port_object(port_number);
    if (!port) return -1;
    port->baud_rate = serial_set_divisor(port, rate);
    return 1;
}

void serial_set_dtr(SerialPort* port, bool on) {
    set_modem_control_bit(port, kDtr, on);
}

void serial_set_rts(SerialPort* port, bool on) {
    set_modem_control_bit(port, kRts, on);
}

// A full ring keeps what it holds and drops the new byte, as a UART's overrun would: moving
// the write index onto the read index would make 2048 unread bytes read as none.
void serial_receive_interrupt(SerialPort* port) {
    // Received data reads as 4 and a line error as 6. Both have bit 2, so a byte that came with an
    // error is still fetched, and the protocol's check value judges it.
    const uint8_t id = port_in8(reg(port, kInterruptId)) & 7;
    if ((id & 4) && (port_in8(reg(port, kLineStatus)) & kStatusDataReady)) {
        const uint8_t byte = port_in8(reg(port, kData));
        // One slot stays free to tell full from empty, so the ring holds 2047 bytes: with read
        // index 0 and write index 2047, next is 0 and the byte is dropped.
        const uint16_t next = static_cast<uint16_t>((port->write_index + 1) % kSerialRingBytes);
        if (next == port->read_index) {
            ++ring_overruns;
        } else {
            // The byte is stored before the index moves, so a reader never sees a slot that is not
            // yet filled.
            port->ring[port->write_index % kSerialRingBytes] = byte;
            port->write_index = next;
        }
    }
    if (id & 6) port_in8(reg(port, kLineStatus));
    // Without this the interrupt controller would hold back further interrupts of this and lower
    // priority.
    port_out8(kPicCommandPort, kEndOfInterrupt);
}

uint32_t serial_ring_overruns() {
    return ring_overruns;
}

// Moves the read index alone, while the interrupt moves the write index alone, so no interrupt
// lock is needed. The wide result keeps a received 0xFF apart from -1.
int32_t serial_read_byte(SerialPort* port) {
    if (!port || port->read_index == port->write_index) return -1;
    const uint8_t b = port->ring[port->read_index % kSerialRingBytes];
    port->read_index = static_cast<uint16_t>((port->read_index + 1) % kSerialRingBytes);
    return b;
}

// A transmitter that never empties is given up on after a while: the byte is lost on the
// line, and the protocol sends its frame again.
void serial_put_byte(SerialPort* port, uint8_t byte) {
    const uint32_t start = get_milliseconds();
    while (!(port_in8(reg(port, kLineStatus)) & kStatusTransmitEmpty))
        if (get_milliseconds() - start > kTransmitWaitMs) return;
    disable_interrupts();
    port_out8(reg(port, kData), byte);
    enable_interrupts();
}

void serial_write_byte(SerialPort* port, uint8_t byte) {
    serial_put_byte(port, byte);
}

int32_t serial_exchange(uint8_t port_number, void* table, int32_t entry_size) {
    SerialPort* port = serial_port_object(port_number);
    if (!port || entry_size <= 0) return -1;
    set_link_poll_hook(link_protocol, serial_exchange_poll);
    if (port->player_count < 2) return 1;
    exchange_start_tick = get_ticks();
    exchange_quit.emplace(exchange_start_tick);
    if (serial_exchange_idle() == kLinkAbort) return kLinkAbort;
    uint8_t* entries = static_cast<uint8_t*>(table);
    const size_t size = static_cast<size_t>(entry_size);
    // The host's entry comes first on both machines. With 16-byte entries the host sends bytes 0
    // to 15 and fills 16 to 31; the other station does the reverse.
    uint8_t* own = port->host_flag ? entries : entries + size;
    uint8_t* theirs = port->host_flag ? entries + size : entries;
    // The peer's entry goes in only when it is whole and of the size this side expects.
    uint8_t received[kFrameBytes];
    uint32_t length = 0;
    set_link_block_length(link_protocol, static_cast<uint32_t>(size));
    if (!start_link_exchange(link_protocol, own, static_cast<uint32_t>(size)) ||
        !complete_link_exchange(link_protocol, received, sizeof received, &length) ||
        length != size)
        return kLinkAbort;
    std::memcpy(theirs, received, size);
    // An abort from this last idle call is returned although the peer's entry is already in the
    // table.
    if (serial_exchange_idle() == kLinkAbort) return kLinkAbort;
    return 1;
}

// The acknowledgements leave through the send callback, so they go to current_port whatever number
// is given.
int32_t send_all_acks(uint8_t port_number) {
    acknowledge_all_sequences(link_protocol);
    (void)port_number;
    return 1;
}
