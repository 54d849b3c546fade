// A Hayes modem on a serial port: the AT command strings and port settings of modem.cfg,
// and the commands, each waiting for the modem's reply and reporting it as a code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/serial_port.h"

enum ModemReplyCode : int32_t {
    MODEM_OK = 1,
    MODEM_CONNECT = 2,
    MODEM_RING = 3,
    MODEM_BUSY = 4,
    MODEM_ERROR = 5,
    MODEM_NO_CARRIER = 6,
    MODEM_NO_DIALTONE = 7,
    MODEM_NO_REPLY = -1,
    MODEM_ABORTED = -7,
};

inline constexpr size_t kModemStringBytes = 80;
inline constexpr size_t kModemLineBytes = 80;

struct ModemStrings {
    char init[kModemStringBytes];
    char dial[kModemStringBytes];
    char hang_up[kModemStringBytes];
    char answer[kModemStringBytes];
};
extern ModemStrings modem_strings;

// Reads modem.cfg into the port rows and the command strings: 1, or -1 when the name is
// null or the file cannot be opened. A file that ends early leaves the rest as it was; a
// base or IRQ that no port can have keeps the port's own.
int32_t modem_read_config(const char* file_name);
// The same from the text of a file already read.
void modem_apply_config(const char* text, size_t length);
void reset_modem_strings();

int32_t modem_send_init(uint8_t port_number);
int32_t modem_dial(uint8_t port_number, const char* number);
int32_t modem_answer(uint8_t port_number);
int32_t modem_hang_up(uint8_t port_number);
int32_t wait_modem_reply(SerialPort* port);
void send_modem_line(SerialPort* port, const char* text);
