/*
 * Drives a modem by text commands over a serial port: a command goes out as a line ended by CR,
 * then incoming bytes are gathered into lines until one begins with a known reply, the time runs
 * out or the progress hook aborts. The hook of the command under way sits in one shared slot for
 * the length of its wait, so two waits cannot run at once. Command strings and port settings are
 * read from fixed line positions of a text.
 */
#include "net/modem_control.h"

#include <cctype>
#include <cstring>

#include "net/ipx_sessions.h"
#include "net/serial_port.h"
#include "net/transport.h"
#include "platform/uart.h"
#include "shell/game_clock.h"

ModemStrings modem_strings = {"ATZ", "ATD", "ATH", "ATA"};

namespace {

constexpr uint32_t kReplyTicks = 4000;
constexpr uint32_t kDtrOffMs = 1250;
constexpr uint32_t kGuardMs = 1300;
constexpr uint16_t kMostIrq = 7;
constexpr int kPortLines = 3;
// Three lines for each of four ports, one line that is not used, then four command strings: 4 * 3
// + 5 = 17.
constexpr int kConfigLines = 4 * kPortLines + 5;

struct ModemReply {
    const char* text;
    int32_t code;
};
// Matched as prefixes, so a CONNECT line that goes on with a speed still counts. No text here
// begins another, so their order does not matter.
constexpr ModemReply kReplies[] = {
    {"OK", MODEM_OK},
    {"CONNECT", MODEM_CONNECT},
    {"RING", MODEM_RING},
    {"BUSY", MODEM_BUSY},
    {"ERROR", MODEM_ERROR},
    {"NO CARRIER", MODEM_NO_CARRIER},
    {"NO DIALTONE", MODEM_NO_DIALTONE},
};

// Reads leading digits and stops at the first other character, so "3F8h" in radix 16 gives 0x3F8.
// Text without digits gives 0.
long parse_number(const char* text, int radix) {
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    if (radix == 16 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    long value = 0;
    for (; *text; ++text) {
        const int c = std::tolower(static_cast<unsigned char>(*text));
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (radix == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) break;
        value = value * radix + digit;
        if (value > 0xFFFFF) break;  // far past any port or IRQ
    }
    return negative ? -value : value;
}

void set_port(int k, const char* base_line, const char* irq_line) {
    const long base = parse_number(base_line, 16);
    const long irq = parse_number(irq_line, 10);
    // The upper limit leaves room for eight registers in a 16-bit address: 0xFFF8 + 7 is 0xFFFF.
    if (base > 0 && base <= 0xFFF8) serial_ports[k].base = static_cast<uint16_t>(base);
    // IRQs of the second interrupt controller have no vector at IRQ + 8: the port keeps its own.
    if (irq >= 0 && irq <= kMostIrq) {
        // IRQ and vector change together: IRQ 4 gives vector 12.
        serial_ports[k].irq = static_cast<uint16_t>(irq);
        serial_ports[k].vector = static_cast<uint16_t>(irq + 8);
    }
}

void apply_lines(char lines[][kModemStringBytes], int count) {
    for (int k = 0; k < 4; ++k) {
        const int at = k * kPortLines;
        // A port is set only when its whole group was read. Port row 1 starts at line index 3 and
        // takes its base from index 4 and its IRQ from 5; the group's first line is ignored.
        if (at + 2 < count) set_port(k, lines[at + 1], lines[at + 2]);
    }
    char* strings[4] = {modem_strings.init, modem_strings.dial, modem_strings.hang_up,
                        modem_strings.answer};
    for (int s = 0; s < 4; ++s) {
        const int at = 4 * kPortLines + 1 + s;
        // The strings sit at indices 13 to 16. A blank line that is present replaces its string
        // with an empty one; only lines past the end leave the old string.
        if (at < count) std::memcpy(strings[s], lines[at], kModemStringBytes);
    }
}

// A reply wait ends with the progress hook cleared, whatever ended it.
int32_t wait_with_hook(SerialPort* port, LinkHook hook) {
    // wait_modem_reply polls this shared slot, so the hook must be in place before the wait
    // starts.
    link_hooks.modem_progress = hook;
    const int32_t reply = wait_modem_reply(port);
    link_hooks.modem_progress = nullptr;
    return reply;
}

void pause_ms(SerialPort* port, uint32_t ms) {
    const uint32_t start = get_milliseconds();
    while (get_milliseconds() - start < ms) uart_wait(port->base, kLineWaitMicroseconds);
}

SerialPort* open_port(uint8_t port_number) {
    return serial_port_object(port_number);
}

}  // namespace

void reset_modem_strings() {
    modem_strings = {"ATZ", "ATD", "ATH", "ATA"};
}

// A line ends at CR, LF or the pair CR LF, so that a file written on DOS reads with the same
// line numbers as one written here. A line longer than its string is cut; the rest is skipped.
void modem_apply_config(const char* text, size_t length) {
    char lines[kConfigLines][kModemStringBytes] = {};
    int count = 0;
    size_t at = 0;
    while (count < kConfigLines && at < length) {
        size_t n = 0;
        // A character that does not fit is still stepped over, and the last byte of the row stays
        // 0 as its terminator. NUL bytes are dropped.
        for (; at < length && text[at] != '\n' && text[at] != '\r'; ++at)
            if (n + 1 < kModemStringBytes && text[at] != 0) lines[count][n++] = text[at];
        // Steps from the CR onto its LF, so that the next line passes the pair as one line end.
        if (at < length && text[at] == '\r' && at + 1 < length && text[at + 1] == '\n') ++at;
        if (at < length) ++at;
        ++count;
    }
    apply_lines(lines, count);
}

int32_t modem_read_config(const char* file_name) {
    if (!file_name) return -1;
    std::FILE* file = std::fopen(file_name, "rb");
    // Binary mode and a count of bytes: the line ends reach modem_apply_config as they are, and
    // the buffer needs no terminator.
    if (!file) return -1;
    // Only the first lines count; a file longer than this is read no further.
    static char text[kConfigLines * 1024];
    const size_t length = std::fread(text, 1, sizeof text, file);
    std::fclose(file);
    modem_apply_config(text, length);
    return 1;
}

void send_modem_line(SerialPort* port, const char* text) {
    for (const char* c = text; *c; ++c) serial_write_byte(port, static_cast<uint8_t>(*c));
    serial_write_byte(port, '\r');
}

// Only LF completes a line, and CR is dropped with the other control characters. An echoed "ATZ"
// line matches no reply and is cleared, and the "OK" line after it then gives MODEM_OK.
int32_t wait_modem_reply(SerialPort* port) {
    const uint32_t start = get_ticks();
    char line[kModemLineBytes + 1] = {};
    size_t length = 0;
    for (;;) {
        // The limit covers the whole wait, not the gap between bytes, so a modem that keeps
        // sending other text cannot prolong it.
        if (ticks_since(start, get_ticks()) > kReplyTicks) return MODEM_NO_REPLY;
        const int32_t b = serial_read_byte(port);
        if (b < 0) {
            uart_wait(port->base, kLineWaitMicroseconds);
        } else {
            // A full line is tested and cleared before the new byte is stored, so the index stays
            // below 80 and the last byte stays 0 for strncmp.
            if ((b == '\n' && length > 0) || length == kModemLineBytes) {
                for (const ModemReply& r : kReplies)
                    if (std::strncmp(line, r.text, std::strlen(r.text)) == 0) return r.code;
                length = 0;
                std::memset(line, 0, sizeof line);
            }
            if (b >= 0x20) line[length++] = static_cast<char>(b);
        }
        if (link_hooks.modem_progress && link_hooks.modem_progress() == kHookAbort)
            return MODEM_ABORTED;
    }
}

int32_t modem_send_init(uint8_t port_number) {
    SerialPort* port = open_port(port_number);
    // A missing port gives the same -1 as MODEM_NO_REPLY; callers cannot tell the two apart.
    if (!port) return -1;
    send_modem_line(port, modem_strings.init);
    return wait_with_hook(port, link_hooks.modem_init);
}

int32_t modem_dial(uint8_t port_number, const char* number) {
    SerialPort* port = open_port(port_number);
    if (!port || !number) return -1;
    // The dial string, the dial mode letter and the number, cut to what a command line holds.
    char line[kModemStringBytes + 2 + kModemStringBytes] = {};
    // Mode 1 with "ATD" and number "123" sends "ATDT123" (tone); mode 2 sends "ATDP123" (pulse).
    std::snprintf(line, sizeof line, "%.79s%s%.79s", modem_strings.dial,
                  port->dial_mode == 1   ? "T"
                  : port->dial_mode == 2 ? "P"
                                         : "",
                  number);
    send_modem_line(port, line);
    return wait_with_hook(port, link_hooks.modem_dial);
}

int32_t modem_answer(uint8_t port_number) {
    SerialPort* port = open_port(port_number);
    if (!port) return -1;
    int32_t reply = wait_with_hook(port, link_hooks.modem_answer);
    // Nothing is sent until the modem reports a ring; another reply or a time-out is returned as
    // it is. The second wait has its full time again.
    if (reply == MODEM_RING) {
        send_modem_line(port, modem_strings.answer);
        reply = wait_with_hook(port, link_hooks.modem_answer);
    }
    return reply;
}

int32_t modem_hang_up(uint8_t port_number) {
    SerialPort* port = open_port(port_number);
    if (!port) return -1;
    serial_set_dtr(port, false);
    pause_ms(port, kDtrOffMs);
    serial_set_dtr(port, true);
    pause_ms(port, kGuardMs);
    send_modem_line(port, "+++");
    pause_ms(port, kGuardMs);
    const int32_t reply = wait_with_hook(port, link_hooks.modem_hang_up);
    // Sent whatever the wait before it returned. The code handed back is from that wait; the reply
    // to this command is not read here.
    send_modem_line(port, modem_strings.hang_up);
    return reply;
}
