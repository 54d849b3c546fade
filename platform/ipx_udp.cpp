/*
 * Carries IPX packets between game stations as UDP datagrams, with one endpoint per station. An
 * endpoint's open() claims an address and port; send() turns a node address back into an IPv4
 * address, and receive() does the reverse with the sender's. The module keeps one shared driver
 * endpoint and the loss and time-scale settings, which are read from the environment once, at the
 * first open or setter call. Each successful bind also records the real and game clocks together,
 * and hold_clock_to_network_time later measures from that pair.
 */
#include "platform/ipx_udp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/line_loss.h"
#include "platform/multiplex.h"

namespace {

constexpr uint8_t kIpxFunction = 0x7A;
constexpr uint32_t kLoopbackBase = 0x7F000000;  // 127.0.0.0

// Percentage of outgoing datagrams to lose; read_ipx_settings and the setter fill it.
uint32_t drop_percent = 0;
uint32_t time_scale = 1;
bool settings_read = false;
std::unique_ptr<IpxEndpoint> driver;
// The real and the game's time when the socket opened, for holding the one to the other.
std::chrono::steady_clock::time_point opened_real;
uint64_t opened_clock_us = 0;

void read_ipx_settings() {
    // Reading once keeps a later open() from overwriting values the setters stored.
    if (settings_read) return;
    settings_read = true;
    drop_percent = machine_environment_number("GAME_IPX_DROP_PERCENT", 0, 100);
    time_scale = machine_environment_number("GAME_IPX_TIME_SCALE", 1, 1000);
    // hold_clock_to_network_time divides by the scale, so it must not be 0.
    if (time_scale == 0) time_scale = 1;
}

// An IPv4 address in host order from text; 0 when there is none.
uint32_t environment_address(const char* name) {
    const char* text = machine_environment(name);
    in_addr parsed{};
    if (!text || inet_pton(AF_INET, text, &parsed) != 1) return 0;
    return ntohl(parsed.s_addr);
}

sockaddr_in socket_address(uint32_t ip, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    return a;
}

class UdpEndpoint : public IpxEndpoint {
  public:
    // The process id gives stations in different processes different loss sequences. The final OR
    // with 1 keeps the state nonzero, because a xorshift generator started at 0 yields nothing but
    // 0.
    UdpEndpoint() : loss_state_(static_cast<uint32_t>(getpid()) * 2654435761u | 1u) {
        std::memset(&address_, 0, sizeof address_);
    }
    ~UdpEndpoint() override { close(); }

    using IpxEndpoint::receive;
    const IpxAddress& address() const override { return address_; }
    bool is_open() const override { return fd_ >= 0; }

    bool open(uint16_t socket) override {
        // Reopening releases the former socket first, so an endpoint holds at most one descriptor.
        close();
        read_ipx_settings();
        port_ = socket;
        const uint32_t chosen = environment_address("GAME_IPX_ADDRESS");
        broadcast_ = environment_address("GAME_IPX_BROADCAST");
        // A configured address is tried alone: if it cannot be bound, open() fails and does not
        // fall back to the loopback range.
        if (chosen) return bind_to(chosen);
        for (uint32_t k = 1; k <= kIpxLoopbackStations; ++k)
            if (bind_to(kLoopbackBase + k)) return true;
        return false;
    }

    void close() override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    void send(const uint8_t node[kIpxNodeBytes], const uint8_t* data, size_t length) override {
        // A closed endpoint or a packet over 546 bytes is dropped silently and is not counted in
        // dropped_.
        if (fd_ < 0 || length > kIpxMaxData) return;
        static const uint8_t kAll[kIpxNodeBytes] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        if (std::memcmp(node, kAll, kIpxNodeBytes) != 0) {
            send_to(node_ip(node), data, length);
        } else if (broadcast_) {
            send_to(broadcast_, data, length);
        } else {
            // Without a broadcast address, a broadcast becomes one datagram per loopback station
            // except this one. Each draws its own loss, so one broadcast can reach some stations
            // and miss others, and can raise dropped_ by more than one.
            for (uint32_t k = 1; k <= kIpxLoopbackStations; ++k)
                if (kLoopbackBase + k != own_ip_) send_to(kLoopbackBase + k, data, length);
        }
    }

    // A datagram from another port than this socket's comes from no station of it, though from
    // a station's machine: it is passed over, as the IPX driver never hands a socket another
    // socket's packets.
    int32_t receive(uint8_t* buffer, size_t room, uint8_t sender[kIpxNodeBytes]) override {
        if (fd_ < 0) return 0;
        sockaddr_in from{};
        ssize_t n = 0;
        do {
            // recvfrom overwrites the length with the size it stored, so it is set again on each
            // round.
            socklen_t from_length = sizeof from;
            // MSG_DONTWAIT makes an empty queue return an error at once, which ends the loop and
            // gives 0. MSG_TRUNC makes the call return the datagram's full length even when the
            // buffer is smaller; the check against room below depends on that.
            n = recvfrom(fd_, buffer, room, MSG_DONTWAIT | MSG_TRUNC,
                         reinterpret_cast<sockaddr*>(&from), &from_length);
        } while (n >= 0 && ntohs(from.sin_port) != port_);
        if (n < 0) return 0;
        std::memset(sender, 0, kIpxNodeBytes);
        std::memcpy(sender, &from.sin_addr.s_addr, 4);
        // A 600-byte datagram read into 546 bytes gives n = 600 and returns -1. The sender is
        // already filled in, and the buffer holds the truncated start.
        if (static_cast<size_t>(n) > room) return -1;
        return static_cast<int32_t>(n);
    }

    void wait(uint32_t microseconds) override {
        if (fd_ < 0) return;
        const auto start = std::chrono::steady_clock::now();
        // poll counts in milliseconds, so the wait is rounded up: 1 µs becomes 1 ms and 1001 µs
        // becomes 2 ms, while 0 returns without blocking.
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>((microseconds + 999) / 1000));
        // The start time goes along so that the clock module can account for the wait at the
        // game's time scale.
        clock_count_link_wait(start, microseconds, time_scale);
    }

    uint64_t dropped() const override { return dropped_; }

  private:
    bool bind_to(uint32_t ip) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return false;
        const int on = 1;
        // The system refuses to send to a network's broadcast address unless the socket has this
        // option.
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        const sockaddr_in a = socket_address(ip, port_);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            return false;
        }
        // Both clocks are read side by side, as hold_clock_to_network_time compares the time
        // elapsed on each since this point.
        opened_real = std::chrono::steady_clock::now();
        opened_clock_us = clock_microseconds();
        // The members change only after bind succeeded, so a failed attempt leaves the endpoint
        // closed.
        fd_ = fd;
        own_ip_ = ip;
        const uint32_t be = htonl(ip);
        std::memset(&address_, 0, sizeof address_);
        std::memcpy(address_.node, &be, 4);
        return true;
    }

    static uint32_t node_ip(const uint8_t node[kIpxNodeBytes]) {
        uint32_t be = 0;
        std::memcpy(&be, node, 4);
        return ntohl(be);
    }

    // The loss setting draws from a generator of the driver's own.
    bool lose_this_one() {
        if (drop_percent == 0) return false;
        // With 25 percent, remainders 0 to 24 are lost and 25 to 99 are sent; with 100 every
        // datagram is lost.
        return next_line_loss(loss_state_) % 100 < drop_percent;
    }

    void send_to(uint32_t ip, const uint8_t* data, size_t length) {
        if (lose_this_one()) {
            ++dropped_;
            return;
        }
        // The destination port is this endpoint's own, since stations sharing an IPX socket number
        // share the UDP port.
        const sockaddr_in a = socket_address(ip, port_);
        sendto(fd_, data, length, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    }

    int fd_ = -1;
    uint16_t port_ = 0;
    uint32_t own_ip_ = 0;
    uint32_t broadcast_ = 0;
    uint32_t loss_state_;
    uint64_t dropped_ = 0;
    IpxAddress address_;
};

}  // namespace

std::unique_ptr<IpxEndpoint> make_ipx_endpoint() {
    return std::make_unique<UdpEndpoint>();
}

void install_ipx_driver() {
    if (!driver) driver = make_ipx_endpoint();
    set_multiplex_function(kIpxFunction, [](CpuRegisters& regs) {
        // Only AL changes, so AX = 7A00h comes back as 7AFFh; with another subfunction the
        // registers stay as they were.
        if ((regs.eax & 0xFF) == 0x00) regs.eax = (regs.eax & ~0xFFu) | 0xFF;
    });
}

void remove_ipx_driver() {
    set_multiplex_function(kIpxFunction, {});
    driver.reset();
}

bool ipx_driver_present() {
    return driver != nullptr;
}

IpxEndpoint& ipx_driver() {
    // Creates the endpoint on demand but does not register the presence call; install_ipx_driver
    // does that and keeps an endpoint already made here.
    if (!driver) driver = make_ipx_endpoint();
    return *driver;
}

// Tests each loopback address by binding a short-lived socket to it. The answer describes that
// moment only, as nothing stays reserved afterwards.
bool ipx_socket_in_use(uint16_t socket) {
    for (uint32_t k = 1; k <= kIpxLoopbackStations; ++k) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // When no test socket can be made, the port is reported as in use, the cautious answer.
        if (fd < 0) return true;
        const sockaddr_in a = socket_address(kLoopbackBase + k, socket);
        const bool taken = bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0;
        ::close(fd);
        if (taken) return true;
    }
    return false;
}

void hold_clock_to_network_time() {
    if (!driver || !driver->is_open() || !clock_is_virtual()) return;
    // If the game clock now stands before its value at opening, the unsigned subtraction below
    // would wrap to a huge wait.
    if (clock_microseconds() < opened_clock_us) return;
    const uint64_t game_us = clock_microseconds() - opened_clock_us;
    // At scale 4, a game clock 2,000,000 µs past opening is due 500,000 µs of real time after
    // opening. If that moment has passed, sleep_until returns at once.
    const auto due = opened_real + std::chrono::microseconds(game_us / time_scale);
    std::this_thread::sleep_until(due);
}

void set_ipx_drop_percent(uint32_t percent) {
    // Loads the environment values first, so that the first open() does not replace the value set
    // here.
    read_ipx_settings();
    drop_percent = percent > 100 ? 100 : percent;
}

void set_ipx_time_scale(uint32_t scale) {
    read_ipx_settings();
    time_scale = scale == 0 ? 1 : scale;
}
