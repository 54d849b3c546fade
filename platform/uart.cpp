#include "platform/uart.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/host.h"
#include "platform/interrupt_controller.h"
#include "platform/interrupts.h"
#include "platform/line_loss.h"
#include "platform/ports.h"

namespace {

constexpr uint8_t kLineControlDivisorLatch = 0x80;
constexpr uint8_t kModemControlDtr = 0x01;
constexpr uint8_t kModemControlOut2 = 0x08;
constexpr uint8_t kInterruptOnData = 0x01;
constexpr uint8_t kStatusTransmitterEmpty = 0x60;
constexpr uint8_t kNoInterrupt = 0x01;
constexpr uint8_t kDataInterrupt = 0x04;
// Bytes held between the line and the receive register; beyond, they wait in the host.
constexpr size_t kHeldBytes = 4096;
// Longer than the serial link's longest frame (127 bytes).
constexpr uint32_t kCleanAfterDamage = 128;

uint32_t drop_permille = 0;
uint32_t noise_permille = 0;
uint32_t time_scale = 1;
uint64_t dropped = 0;
uint64_t damaged = 0;
uint32_t noise_state = 0;

uint32_t next_noise() {
    if (noise_state == 0)
        noise_state =
            static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) | 1u;
    return next_line_loss(noise_state);
}

struct Uart {
    UartPlacement at;
    std::unique_ptr<SerialLine> line;
    uint8_t receive = 0, interrupts = 0, line_control = 0, modem_control = 0, scratch = 0;
    uint16_t divisor = 12;
    bool data_ready = false;
    bool feeding = false;
    bool signalled = false;
    std::deque<uint8_t> held;
    uint32_t clean_since_damage = kCleanAfterDamage;

    bool latch() const { return line_control & kLineControlDivisorLatch; }

    bool irq_enabled() const {
        return (interrupts & kInterruptOnData) && (modem_control & kModemControlOut2) &&
               !((interrupt_controller_mask() >> at.irq) & 1);
    }

    void transmit(uint8_t byte) {
        const uint32_t draw = drop_permille || noise_permille ? next_noise() % 1000 : 1000;
        if (draw < drop_permille) {
            ++dropped;
            return;
        }
        // The link's frame check is one parity bit for each of the low seven bit columns: a
        // damaged top bit, or two damaged bytes with the same column in one frame, pass it
        // unseen. The test line makes the damage the check is there to catch: one low bit of a
        // byte, and no more damage until a whole frame has gone by.
        if (draw < drop_permille + noise_permille && clean_since_damage >= kCleanAfterDamage) {
            byte = static_cast<uint8_t>(byte ^ (1u << (next_noise() % 7)));
            ++damaged;
            clean_since_damage = 0;
        } else if (clean_since_damage < kCleanAfterDamage) {
            ++clean_since_damage;
        }
        line->write(byte);
    }

    // Moves what the line brought into the receive register, one byte per interrupt, for as
    // long as the game's handler takes each byte at once.
    void feed() {
        // The handler reads ports, which pump: it must not be fed again from inside.
        if (feeding) return;
        feeding = true;
        uint8_t buffer[256];
        while (held.size() < kHeldBytes) {
            const size_t n = line->read(buffer, sizeof buffer);
            if (n == 0) break;
            held.insert(held.end(), buffer, buffer + n);
        }
        // Like the chip's interrupt line: raised once for each byte that waits while the
        // receive interrupt is enabled, so that a byte that came before the game enabled it
        // is signalled as soon as it does.
        for (;;) {
            if (!data_ready) {
                if (held.empty()) break;
                receive = held.front();
                held.pop_front();
                data_ready = true;
                signalled = false;
            }
            if (signalled || !irq_enabled()) break;
            signalled = true;
            raise_irq(at.irq);
        }
        feeding = false;
    }

    uint8_t read(uint16_t offset) {
        switch (offset) {
            case 0:
                if (latch()) return static_cast<uint8_t>(divisor & 0xFF);
                data_ready = false;
                return receive;
            case 1:
                return latch() ? static_cast<uint8_t>(divisor >> 8) : interrupts;
            case 2:
                return data_ready && (interrupts & kInterruptOnData) ? kDataInterrupt
                                                                     : kNoInterrupt;
            case 3:
                return line_control;
            case 4:
                return modem_control;
            case 5:
                return static_cast<uint8_t>(kStatusTransmitterEmpty |
                                            (data_ready ? kStatusDataReady : 0));
            case 6:
                return line->modem_status();
            default:
                return scratch;
        }
    }

    void write(uint16_t offset, uint8_t value) {
        switch (offset) {
            case 0:
                if (latch()) {
                    divisor = static_cast<uint16_t>((divisor & 0xFF00) | value);
                } else {
                    transmit(value);
                }
                break;
            case 1:
                if (latch()) {
                    divisor = static_cast<uint16_t>((divisor & 0xFF) | value << 8);
                } else {
                    interrupts = value & 0x0F;
                }
                break;
            case 3:
                line_control = value;
                break;
            case 4:
                if ((value ^ modem_control) & kModemControlDtr)
                    line->set_dtr(value & kModemControlDtr);
                modem_control = value & 0x1F;
                break;
            case 7:
                scratch = value;
                break;
            default:
                break;  // the FIFO control of later chips: a 16450 has none
        }
    }
};

std::array<std::unique_ptr<Uart>, kSerialPortCount> uarts;
bool settings_read = false;

void read_serial_settings() {
    if (settings_read) return;
    settings_read = true;
    drop_permille = machine_environment_number("GAME_SERIAL_DROP_PERMILLE", 0, 1000);
    noise_permille = machine_environment_number("GAME_SERIAL_NOISE_PERMILLE", 0, 1000);
    time_scale = machine_environment_number("GAME_SERIAL_TIME_SCALE", 1, 1000);
    if (time_scale == 0) time_scale = 1;
}

void feed_all() {
    for (auto& u : uarts)
        if (u) u->feed();
}

std::unique_ptr<SerialLine> line_from_text(const std::string& text, std::string& why) {
    if (text.rfind("pty:", 0) == 0) return open_pty_line(text.substr(4), why);
    if (text.rfind("modem:", 0) == 0) {
        const std::string where = text.substr(6);
        const size_t slash = where.find_last_of('/');
        if (slash == std::string::npos || slash + 1 == where.size()) {
            why = "a modem line is modem:FOLDER/NUMBER";
            return nullptr;
        }
        return open_modem_line(where.substr(0, slash), where.substr(slash + 1), why);
    }
    return open_device_line_when_made(text, why);
}

}  // namespace

void attach_uart(int index, std::unique_ptr<SerialLine> line) {
    if (index < 0 || index >= kSerialPortCount) return;
    read_serial_settings();
    const UartPlacement at = kUartPlacements[index];
    release_ports(at.base, static_cast<uint16_t>(at.base + 7));
    uarts[static_cast<size_t>(index)].reset();
    if (!line) return;
    auto u = std::make_unique<Uart>();
    u->at = at;
    u->line = std::move(line);
    Uart* raw = u.get();
    claim_ports(
        at.base, static_cast<uint16_t>(at.base + 7),
        [raw](uint16_t port) { return raw->read(static_cast<uint16_t>(port - raw->at.base)); },
        [raw](uint16_t port, uint8_t value) {
            raw->write(static_cast<uint16_t>(port - raw->at.base), value);
        });
    uarts[static_cast<size_t>(index)] = std::move(u);
    set_pump_hook("uart", feed_all);
}

bool attach_uarts_from_environment(std::string& why) {
    for (int k = 0; k < kSerialPortCount; ++k) {
        const std::string name = "GAME_COM" + std::to_string(k + 1);
        const char* text = machine_environment(name.c_str());
        if (!text || !*text) continue;
        std::unique_ptr<SerialLine> line = line_from_text(text, why);
        if (!line) {
            why = name + ": " + why;
            return false;
        }
        attach_uart(k, std::move(line));
    }
    return true;
}

void detach_uarts() {
    for (int k = 0; k < kSerialPortCount; ++k) attach_uart(k, nullptr);
    set_pump_hook("uart", {});
}

bool uart_attached(int index) {
    return index >= 0 && index < kSerialPortCount && uarts[static_cast<size_t>(index)];
}

bool uart_line_ready(int index, std::string& why) {
    if (!uart_attached(index)) return true;
    return uarts[static_cast<size_t>(index)]->line->ready(why);
}

void uart_wait(uint16_t base, uint32_t microseconds) {
    for (auto& u : uarts) {
        if (!u || u->at.base != base) continue;
        u->feed();
        if (u->data_ready || !u->held.empty()) return;
        const auto start = std::chrono::steady_clock::now();
        u->line->wait(microseconds);
        clock_count_link_wait(start, microseconds, time_scale);
        u->feed();
        return;
    }
}

uint64_t uart_bytes_dropped() {
    return dropped;
}

uint64_t uart_bytes_damaged() {
    return damaged;
}

void set_uart_noise(uint32_t drop, uint32_t noise) {
    read_serial_settings();
    drop_permille = drop > 1000 ? 1000 : drop;
    noise_permille = noise > 1000 - drop_permille ? 1000 - drop_permille : noise;
}

void set_uart_time_scale(uint32_t scale) {
    read_serial_settings();
    time_scale = scale == 0 ? 1 : (scale > 1000 ? 1000 : scale);
}
