/*
 * Carries packets between stations as UDP datagrams, with one bound socket per station whose own
 * queue serves as the kit's receive queue. Starting reads the settings and binds a port; sending,
 * asking for status and receiving then share that socket until shutting down closes it. Status and
 * receiving return at once, and waiting is left to a separate call, which also reports the time
 * spent to the virtual clock.
 */
#include "platform/parallel_kit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/host.h"
#include "platform/line_loss.h"

namespace {

constexpr uint16_t kDefaultBasePort = 0x5241;
constexpr int32_t kKitCannotStart = 1;
constexpr int32_t kKitSendFailed = 2;
constexpr int32_t kKitReceiveFailed = 3;

int fd = -1;
uint8_t own_station = 0;
uint16_t base_port = kDefaultBasePort;
uint32_t drop_percent = 0;
uint32_t time_scale = 1;
uint32_t loss_state = 0;

sockaddr_in station_address(uint8_t station) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(base_port + station));
    return a;
}

bool bind_station(uint8_t station) {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return false;
    const sockaddr_in a = station_address(station);
    // A port already taken makes this fail, which is how a station number in use is noticed. From
    // the default base 21057, station 2 is port 21059.
    if (::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return false;
    }
    fd = s;
    own_station = station;
    return true;
}

bool lose_this_one() {
    if (drop_percent == 0) return false;
    // Seeded from the process number, so that stations in different processes lose different
    // packets; the low bit keeps the seed off 0, which means not yet seeded.
    if (loss_state == 0) loss_state = static_cast<uint32_t>(getpid()) * 2654435761u | 1u;
    return next_line_loss(loss_state) % 100 < drop_percent;
}

}  // namespace

// The options name the kit's version and station; this kit needs none of them.
int32_t radica_set_option(int32_t, const char*) {
    pump_point();
    return 0;
}

int32_t radica_start(int32_t, int32_t) {
    pump_point();
    // A second start keeps the running socket and its settings.
    if (fd >= 0) return 0;
    base_port = static_cast<uint16_t>(
        machine_environment_number("GAME_PARALLEL_PORT", kDefaultBasePort, 65000));
    drop_percent = machine_environment_number("GAME_PARALLEL_DROP_PERCENT", 0, 100);
    time_scale = machine_environment_number("GAME_PARALLEL_TIME_SCALE", 1, 1000);
    if (time_scale == 0) time_scale = 1;
    const uint32_t chosen =
        machine_environment_number("GAME_PARALLEL_STATION", 0, kKitMostStations);
    // A station asked for by number gets that one or an error, with no search for another.
    if (chosen) return bind_station(static_cast<uint8_t>(chosen)) ? 0 : kKitCannotStart;
    for (uint8_t k = 1; k <= kKitMostStations; ++k)
        if (bind_station(k)) return 0;
    return kKitCannotStart;
}

uint8_t radica_own_station() {
    return own_station;
}

int32_t radica_status() {
    pump_point();
    if (fd < 0) return kKitQueueEmpty;
    uint8_t probe;
    // Peeking leaves the packet queued for radica_receive. An empty datagram counts as one too,
    // since recv then gives 0.
    return ::recv(fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT) >= 0 ? 0 : kKitQueueEmpty;
}

int32_t radica_send(const uint8_t* packet, uint32_t length, int32_t) {
    pump_point();
    if (fd < 0 || length > kKitMostPacket) return kKitSendFailed;
    for (uint8_t k = 1; k <= kKitMostStations; ++k) {
        // Loss is drawn for each receiver separately, so one packet can reach some stations and
        // miss others.
        if (k == own_station || lose_this_one()) continue;
        const sockaddr_in a = station_address(k);
        ::sendto(fd, packet, length, 0, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    }
    return 0;
}

int32_t radica_receive(uint8_t* buffer, size_t room) {
    pump_point();
    if (fd < 0 || room < kKitHeaderBytes) return kKitReceiveFailed;
    // The spare byte reveals oversize: recv cuts a longer datagram to 256 bytes, while a full
    // packet gives 255.
    uint8_t packet[kKitMostPacket + 1];
    const ssize_t n = ::recv(fd, packet, sizeof packet, MSG_DONTWAIT);
    if (n < 0) return kKitReceiveFailed;
    // A packet longer than the kit carries is damaged: its status says so and none of it comes.
    const bool damaged = n > static_cast<ssize_t>(kKitMostPacket);
    const uint32_t status = damaged ? 1 : 0;
    // With room 100, a packet of 120 bytes is cut to 88 behind the header, and the length says 88.
    const uint32_t length = damaged ? 0
                                    : static_cast<uint32_t>(std::min<size_t>(
                                          static_cast<size_t>(n), room - kKitHeaderBytes));
    std::memset(buffer, 0, kKitHeaderBytes);
    std::memcpy(buffer, &status, 4);
    std::memcpy(buffer + 4, &length, 4);
    std::memcpy(buffer + kKitHeaderBytes, packet, length);
    return 0;
}

int32_t radica_shut_down() {
    if (fd < 0) return kKitNotStarted;
    ::close(fd);
    fd = -1;
    own_station = 0;
    return 0;
}

void radica_wait(uint32_t microseconds) {
    if (fd < 0) return;
    const auto start = std::chrono::steady_clock::now();
    // Rounded up to whole milliseconds, so that a wait of 1 microsecond still sleeps; 1500 becomes
    // 2.
    pollfd p{fd, POLLIN, 0};
    ::poll(&p, 1, static_cast<int>((microseconds + 999) / 1000));
    clock_count_link_wait(start, microseconds, time_scale);
}

void set_radica_drop_percent(uint32_t percent) {
    drop_percent = percent > 100 ? 100 : percent;
}
