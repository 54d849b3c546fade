// Serial lines over file descriptors: pseudo-terminals and serial devices.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/uart_line.h"

namespace {

bool make_raw(int fd) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    t.c_cflag |= CLOCAL | CREAD;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

class FdLine : public SerialLine {
  public:
    FdLine(int fd, int keep_open, std::string link) : fd_(fd), keep_(keep_open), link_(link) {}
    ~FdLine() override {
        ::close(fd_);
        if (keep_ >= 0) ::close(keep_);
        if (!link_.empty()) ::unlink(link_.c_str());
    }

    // A full line drops the byte, as a wire without flow control would.
    void write(uint8_t byte) override { [[maybe_unused]] ssize_t n = ::write(fd_, &byte, 1); }

    size_t read(uint8_t* buffer, size_t room) override {
        const ssize_t n = ::read(fd_, buffer, room);
        return n > 0 ? static_cast<size_t>(n) : 0;
    }

    // A line whose other end has gone (its program closed the pseudo-terminal, or was killed)
    // is reported hung up at once, and at the far end readable with nothing to read: it is as
    // silent as an empty line, and the wait lasts as long. (The caller has read what came
    // before it waits.)
    void wait(uint32_t microseconds) override {
        const int milliseconds = static_cast<int>((microseconds + 999) / 1000);
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, milliseconds) > 0 &&
            (!(p.revents & POLLIN) || (p.revents & (POLLHUP | POLLERR))))
            ::poll(nullptr, 0, milliseconds);
    }

  private:
    int fd_;
    int keep_;
    std::string link_;
};

std::string error_text(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

std::unique_ptr<SerialLine> open_device_fd(const std::string& path, std::string& why);

// A device path whose device is not made yet: each use looks for it again, and once it is
// there the line is that device's.
class AwaitedLine : public SerialLine {
  public:
    explicit AwaitedLine(std::string path) : path_(std::move(path)) {}

    // Bytes sent before the line is there are lost, as on a cable not yet plugged in.
    void write(uint8_t byte) override {
        if (look()) line_->write(byte);
    }
    size_t read(uint8_t* buffer, size_t room) override {
        return look() ? line_->read(buffer, room) : 0;
    }
    void wait(uint32_t microseconds) override {
        if (look()) {
            line_->wait(microseconds);
        } else {
            ::poll(nullptr, 0, static_cast<int>((microseconds + 999) / 1000));
        }
    }
    void set_dtr(bool on) override {
        dtr_ = on;
        if (line_) line_->set_dtr(on);
    }
    uint8_t modem_status() const override { return line_ ? line_->modem_status() : 0; }
    bool ready(std::string& why) override {
        if (look()) return true;
        why = why_;
        return false;
    }

  private:
    bool look() {
        if (line_) return true;
        line_ = open_device_fd(path_, why_);
        if (line_) line_->set_dtr(dtr_);
        return line_ != nullptr;
    }

    std::string path_;
    std::string why_;
    std::unique_ptr<SerialLine> line_;
    bool dtr_ = false;
};

// A new pseudo-terminal with both ends open, the far one set to raw bytes.
bool make_pty(int& near, int& far, std::string& far_name, std::string& why) {
    near = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (near < 0 || grantpt(near) != 0 || unlockpt(near) != 0) {
        why = error_text("no pseudo-terminal");
        if (near >= 0) ::close(near);
        return false;
    }
    const char* name = ptsname(near);
    far = name ? ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK) : -1;
    if (far < 0 || !make_raw(far)) {
        why = error_text("the pseudo-terminal's far end does not open");
        ::close(near);
        if (far >= 0) ::close(far);
        return false;
    }
    far_name = name;
    return true;
}

}  // namespace

std::unique_ptr<SerialLine> open_pty_line(const std::string& link_path, std::string& why) {
    int near = -1, far = -1;
    std::string far_name;
    if (!make_pty(near, far, far_name, why)) return nullptr;
    // The far end stays open here too, so that the near end reads no hang-up while the other
    // program is not yet there, or has gone.
    if (!link_path.empty()) {
        ::unlink(link_path.c_str());
        if (::symlink(far_name.c_str(), link_path.c_str()) != 0) {
            why = error_text(("cannot link " + link_path).c_str());
            ::close(near);
            ::close(far);
            return nullptr;
        }
    }
    return std::make_unique<FdLine>(near, far, link_path);
}

namespace {

std::unique_ptr<SerialLine> open_device_fd(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        why = error_text(path.c_str());
        return nullptr;
    }
    if (!make_raw(fd)) {
        why = path + " is not a serial line";
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FdLine>(fd, -1, std::string());
}

}  // namespace

std::unique_ptr<SerialLine> open_device_line(const std::string& path, std::string& why) {
    return open_device_fd(path, why);
}

std::unique_ptr<SerialLine> open_device_line_when_made(const std::string& path, std::string& why) {
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT)
        return std::make_unique<AwaitedLine>(path);
    return open_device_fd(path, why);
}

bool open_pty_pair(std::unique_ptr<SerialLine>& near, std::unique_ptr<SerialLine>& far,
                   std::string& why) {
    int near_fd = -1, far_fd = -1;
    std::string far_name;
    if (!make_pty(near_fd, far_fd, far_name, why)) return false;
    near = std::make_unique<FdLine>(near_fd, -1, std::string());
    far = std::make_unique<FdLine>(far_fd, -1, std::string());
    return true;
}
