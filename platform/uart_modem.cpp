// An emulated Hayes modem. In command mode it takes AT lines ending in a carriage return:
// Z (reset), D[T|P]number (dial), A (answer), H (hang up); other letters are accepted and
// ignored. Its telephone line is a local stream socket: the modem answers calls on the
// socket file of its own number and dials by connecting to the file of the number dialled.
// The answering side's first byte on the line says "answered". On line, three '+' after a
// second of silence return to command mode; dropping DTR or the far end leaving hangs up.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>

#include "platform/clock.h"
#include "platform/uart_line.h"

namespace {

// Connecting to a socket file succeeds before anybody has answered, so the caller waits for this
// byte to know that the call was taken.
constexpr uint8_t kAnswered = 0x01;
constexpr uint64_t kGuardMicroseconds = 1000000;
constexpr size_t kMostCommand = 80;

// An incoming call goes from kIdle to kRinging and is online after answer(); an outgoing one goes
// through kDialling and is online at the far end's first byte. drop_call() leads back to kIdle.
// The escape to command mode is kept apart in escaped_, because the call stays online during it.
enum class Call { kIdle, kRinging, kDialling, kOnline };

bool socket_address(const std::string& path, sockaddr_un& a) {
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    // The path needs a terminating zero, which the memset leaves behind it. On Linux, where
    // sun_path has 108 bytes, 107 characters fit and 108 are refused.
    if (path.size() >= sizeof a.sun_path) return false;
    std::memcpy(a.sun_path, path.c_str(), path.size());
    return true;
}

class ModemLine : public SerialLine {
  public:
    ModemLine(std::string exchange, std::string own) : exchange_(exchange), own_(own) {}
    ~ModemLine() override {
        drop_call();
        if (listener_ >= 0) ::close(listener_);
        ::unlink(own_path().c_str());
    }

    bool listen(std::string& why) {
        sockaddr_un a;
        if (!socket_address(own_path(), a)) {
            why = "the modem's number makes too long a path";
            return false;
        }
        // bind() refuses a path that exists, so a socket file left by an earlier run has to be
        // unlinked before it.
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::unlink(own_path().c_str());
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_, 1) != 0) {
            why = own_path() + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    void write(uint8_t byte) override {
        const uint64_t now = clock_microseconds();
        if (call_ == Call::kOnline && !escaped_) {
            online_byte(byte, now);
        } else {
            command_byte(byte);
        }
        // Set after the byte is handled, since online_byte() measures the silence before this byte
        // from the old value.
        last_byte_us_ = now;
    }

    size_t read(uint8_t* buffer, size_t room) override {
        // Only here is the telephone line served: RING, CONNECT and the loss of a call come about
        // when the game reads, not on their own.
        serve_line();
        size_t n = 0;
        while (n < room && !to_game_.empty()) {
            buffer[n++] = to_game_.front();
            to_game_.pop_front();
        }
        return n;
    }

    void wait(uint32_t microseconds) override {
        // Bytes already queued must not be slept on. Otherwise the wait is for the call's socket
        // or, without a call, for a caller at the listener. Poll counts milliseconds, so the time
        // is rounded up: 1500 microseconds wait 2 ms.
        if (!to_game_.empty()) return;
        pollfd p{call_fd_ >= 0 ? call_fd_ : listener_, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>((microseconds + 999) / 1000));
    }

    void set_dtr(bool on) override {
        if (!on && call_ != Call::kIdle) hang_up(true);
    }

    uint8_t modem_status() const override {
        // Carrier stays up during an escape to command mode, as call_ is still kOnline, but is
        // down while ringing or dialling.
        return static_cast<uint8_t>(kLineClearToSend | kLineDataSetReady |
                                    (call_ == Call::kOnline ? kLineCarrier : 0));
    }

  private:
    std::string own_path() const { return exchange_ + "/" + own_; }

    void reply(const char* text) {
        for (const char* c = "\r\n"; *c; ++c) to_game_.push_back(static_cast<uint8_t>(*c));
        for (const char* c = text; *c; ++c) to_game_.push_back(static_cast<uint8_t>(*c));
        for (const char* c = "\r\n"; *c; ++c) to_game_.push_back(static_cast<uint8_t>(*c));
    }

    // Forgetting the descriptor along with closing it keeps a later call from closing it twice;
    // kIdle lets serve_line() accept callers again.
    void drop_call() {
        if (call_fd_ >= 0) ::close(call_fd_);
        call_fd_ = -1;
        call_ = Call::kIdle;
    }

    void hang_up(bool report) {
        // Must be taken before drop_call() sets kIdle. A call that only rang ends without a
        // report.
        const bool was_online = call_ == Call::kOnline || call_ == Call::kDialling;
        drop_call();
        if (report && was_online) reply("NO CARRIER");
    }

    void online_byte(uint8_t byte, uint64_t now) {
        // Only the first plus needs the second of silence before it. With the last byte at 5.0 s,
        // a plus at 6.2 s starts the count and the next two follow at any pace; another byte
        // between them starts it over. The first two still go to the far end, the third does not.
        if (byte == '+' && (pluses_ > 0 || now - last_byte_us_ >= kGuardMicroseconds)) {
            if (++pluses_ == 3) {
                pluses_ = 0;
                escaped_ = true;
                reply("OK");
                return;
            }
        } else {
            pluses_ = 0;
        }
        // Writing to a socket whose far end has left would raise SIGPIPE and end the program; with
        // this flag it only fails, and serve_line() finds the loss at the next read.
        [[maybe_unused]] ssize_t n = ::send(call_fd_, &byte, 1, MSG_NOSIGNAL);
    }

    void command_byte(uint8_t byte) {
        if (byte == '\r') {
            // Control bytes other than the carriage return are dropped, and so are characters past
            // the eightieth; the return still runs what was kept. Letters are stored in upper
            // case, so "atdt" works as "ATDT".
            run_command();
            command_.clear();
        } else if (byte >= 0x20 && command_.size() < kMostCommand) {
            command_.push_back(static_cast<char>(std::toupper(byte)));
        }
    }

    void run_command() {
        // A bare carriage return gets no reply.
        if (command_.empty()) return;
        if (command_.rfind("AT", 0) != 0) {
            reply("ERROR");
            return;
        }
        for (size_t i = 2; i < command_.size(); ++i) {
            const char c = command_[i];
            // D takes the rest of the line as its number and ends the command: "ATDT5551" hands
            // "T5551" to dial(), which removes the T.
            if (c == 'D') return dial(command_.substr(i + 1));
            if (c == 'A') return answer();
            if (c == 'H' || c == 'Z') hang_up(false);
            // The escape leaves the call's socket open, so O can resume the call without dialling
            // again.
            if (c == 'O' && escaped_ && call_fd_ >= 0) {
                escaped_ = false;
                call_ = Call::kOnline;
                return reply("CONNECT 9600");
            }
        }
        reply("OK");
    }

    void dial(std::string number) {
        if (!number.empty() && (number[0] == 'T' || number[0] == 'P')) number.erase(0, 1);
        // There is one call descriptor, so a call in progress is closed before a new one can take
        // its place.
        hang_up(false);
        sockaddr_un a;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        // A number with a slash would name a file outside the exchange folder and is refused.
        if (number.empty() || number.find('/') != std::string::npos ||
            !socket_address(exchange_ + "/" + number, a) || fd < 0 ||
            ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            if (fd >= 0) ::close(fd);
            return reply(errno == EAGAIN ? "BUSY" : "NO CARRIER");
        }
        call_fd_ = fd;
        // No reply yet: CONNECT comes from serve_line() once the far end has answered.
        call_ = Call::kDialling;
    }

    void answer() {
        if (call_ != Call::kRinging) return reply("NO CARRIER");
        [[maybe_unused]] ssize_t n = ::send(call_fd_, &kAnswered, 1, MSG_NOSIGNAL);
        call_ = Call::kOnline;
        escaped_ = false;
        reply("CONNECT 9600");
    }

    // Calls coming in, the far end answering, bytes from the line and the far end leaving.
    void serve_line() {
        if (call_ == Call::kIdle) {
            // The listener does not block, so without a caller this fails at once and the modem
            // stays idle.
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK);
            if (fd >= 0) {
                call_fd_ = fd;
                call_ = Call::kRinging;
                reply("RING");
            }
            return;
        }
        uint8_t buffer[256];
        for (;;) {
            const ssize_t n = ::recv(call_fd_, buffer, sizeof buffer, 0);
            // Zero bytes mean that the far end has closed. EAGAIN only means that nothing more has
            // come for now; other errors end the call too.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                hang_up(true);
                return;
            }
            if (n < 0) return;
            size_t from = 0;
            // The first bytes after dialling prove the answer. CONNECT is queued ahead of the
            // data, and the marker is taken out: 01 41 42 gives the game CONNECT, then 41 42.
            if (call_ == Call::kDialling) {
                call_ = Call::kOnline;
                escaped_ = false;
                reply("CONNECT 9600");
                from = buffer[0] == kAnswered ? 1 : 0;
            }
            // While ringing or escaped the bytes are read and dropped, so that the far end's
            // leaving is still noticed.
            if (call_ == Call::kOnline && !escaped_)
                to_game_.insert(to_game_.end(), buffer + from, buffer + n);
        }
    }

    std::string exchange_, own_;
    int listener_ = -1;
    int call_fd_ = -1;
    Call call_ = Call::kIdle;
    bool escaped_ = false;
    // Pluses counted towards the escape, 0 to 2 between bytes.
    int pluses_ = 0;
    uint64_t last_byte_us_ = 0;
    std::string command_;
    // Modem replies and line bytes share this queue, so the game reads them in the order they
    // arose.
    std::deque<uint8_t> to_game_;
};

}  // namespace

std::unique_ptr<SerialLine> open_modem_line(const std::string& exchange,
                                            const std::string& own_number, std::string& why) {
    auto modem = std::make_unique<ModemLine>(exchange, own_number);
    if (!modem->listen(why)) return nullptr;
    return modem;
}
