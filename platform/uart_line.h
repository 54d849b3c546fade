// What a serial port's wire is joined to: a pseudo-terminal (two games on one machine), a
// real serial device, or an emulated Hayes modem whose telephone line is a local socket.
// Lines never block: reads take what has come, writes are queued by the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Modem status register bits the line reports.
inline constexpr uint8_t kLineClearToSend = 0x10;
inline constexpr uint8_t kLineDataSetReady = 0x20;
inline constexpr uint8_t kLineCarrier = 0x80;

class SerialLine {
  public:
    virtual ~SerialLine() = default;
    virtual void write(uint8_t byte) = 0;
    // Up to room bytes that have come; 0 when none.
    virtual size_t read(uint8_t* buffer, size_t room) = 0;
    // Waits up to the given real microseconds for something to read.
    virtual void wait(uint32_t microseconds) = 0;
    virtual void set_dtr(bool) {}
    virtual uint8_t modem_status() const { return kLineClearToSend | kLineDataSetReady; }
    // Whether the line is there to carry bytes; when not, why.
    virtual bool ready(std::string&) { return true; }
};

// A new pseudo-terminal; its far end's device path is made a symbolic link at link_path so
// that another program can open it (an empty path makes none). Null with the reason.
std::unique_ptr<SerialLine> open_pty_line(const std::string& link_path, std::string& why);
// A serial device (or the far end of a pseudo-terminal) by its path, set to raw 8-bit bytes.
std::unique_ptr<SerialLine> open_device_line(const std::string& path, std::string& why);
// The same, except that a path that does not exist yet is not refused: the line opens once
// its device is made (another program's pseudo-terminal, started a moment later), and until
// then carries nothing and is not ready.
std::unique_ptr<SerialLine> open_device_line_when_made(const std::string& path, std::string& why);
// A pair of pseudo-terminal ends joined to each other, for tests in one program.
bool open_pty_pair(std::unique_ptr<SerialLine>& near, std::unique_ptr<SerialLine>& far,
                   std::string& why);
// An emulated Hayes modem. Its telephone number is the socket file own_number in the
// folder exchange; dialling a number connects to that file of the folder.
std::unique_ptr<SerialLine> open_modem_line(const std::string& exchange,
                                            const std::string& own_number, std::string& why);
