// A stranger on a session's socket, at an address of its own: it hears the host's adverts
// while the stations gather, and once the joining stations play it sends them damaged copies
// of those adverts, again and again, each under the host's own header: bits flipped, this
// station's record taken out, the host's node changed, cut, lengthened, and the first advert
// it heard replayed.
//
// Or, from another port of the host's machine (the host's address, not its socket): the last
// advert it heard, with the station it goes to taken out and numbered past any turn of the
// game, as the host's word that it dropped the station would be; to each joining station, a few
// rounds.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/ipx_sessions.h"
#include "net/transport.h"
#include "platform/ipx_udp.h"

class AdvertForger {
  public:
    // Forges on the socket of the offset once the joining stations' log (a digest log being
    // written) shows some turns played.
    enum class Sends { kDamagedCopies, kFromAnotherPort };

    AdvertForger(uint16_t socket_offset, std::filesystem::path joiner_log,
                 Sends sends = Sends::kDamagedCopies)
        : log_(std::move(joiner_log)), sends_(sends) {
        const uint16_t be = ipx_socket_for_offset(socket_offset);
        port_ = static_cast<uint16_t>((be >> 8) | (be << 8));
        thread_ = std::thread([this] { run(); });
    }
    ~AdvertForger() { stop(); }

    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Forged copies sent.
    uint64_t sent() const { return sent_; }

  private:
    using Bytes = std::vector<uint8_t>;

    void run() {
        std::unique_ptr<IpxEndpoint> own = make_ipx_endpoint();
        if (!own->open(port_)) return;
        while (!done_) {
            hear_adverts(*own);
            if (!last_.empty() && joiner_plays()) {
                if (sends_ == Sends::kDamagedCopies)
                    forge_one(*own);
                else if (rounds_ < kRounds)
                    send_from_another_port();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static constexpr int kRounds = 3;

    static sockaddr_in address_of(const uint8_t node[kIpxNodeBytes], uint16_t port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        std::memcpy(&a.sin_addr.s_addr, node, 4);
        a.sin_port = htons(port);
        return a;
    }

    // To every station the last advert lists but the host, that advert without the station,
    // from a port of the host's machine that is not the session's.
    void send_from_another_port() {
        ++rounds_;
        const auto& last = *reinterpret_cast<const HostInformation*>(last_.data());
        const int other_port = ::socket(AF_INET, SOCK_DGRAM, 0);
        const sockaddr_in from = address_of(last.header.sender_node, 0);
        if (other_port >= 0 &&
            bind(other_port, reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0) {
            for (int s = 0; s < kMaxStations; ++s) {
                if (s == last.header.sender_station || !last.stations[s].present) continue;
                Bytes copy = last_;
                auto& dropped = *reinterpret_cast<HostInformation*>(copy.data());
                dropped.stations[s] = {};
                --dropped.player_count;
                dropped.header.number = kPastEveryTurn;
                const sockaddr_in to = address_of(last.stations[s].node, port_);
                if (sendto(other_port, copy.data(), copy.size(), 0,
                           reinterpret_cast<const sockaddr*>(&to), sizeof to) > 0)
                    ++sent_;
            }
        }
        if (other_port >= 0) ::close(other_port);
        // The copies of one round come together; the rounds some turns apart.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    static constexpr uint32_t kPastEveryTurn = 0x7FFFFFF0;

    void hear_adverts(IpxEndpoint& own) {
        uint8_t buffer[kIpxMaxData];
        uint8_t sender[kIpxNodeBytes];
        for (int32_t n; (n = own.receive(buffer, sizeof buffer, sender)) != 0;) {
            if (n != static_cast<int32_t>(sizeof(HostInformation))) continue;
            const auto& info = *reinterpret_cast<const HostInformation*>(buffer);
            if (info.header.type != SESSION_HOST_INFO || std::memcmp(info.header.tag, "TA", 2))
                continue;
            last_.assign(buffer, buffer + n);
            if (first_.empty()) first_ = last_;
        }
    }

    bool joiner_plays() {
        if (plays_) return true;
        std::ifstream in(log_);
        int turns = 0;
        for (std::string line; std::getline(in, line);) turns += line.rfind("turn ", 0) == 0;
        plays_ = turns >= 20;
        return plays_;
    }

    // The next damaged copy, to every station the host lists but itself.
    void forge_one(IpxEndpoint& own) {
        const auto& info = *reinterpret_cast<const HostInformation*>(last_.data());
        const Bytes copy = damaged(info);
        for (int s = 0; s < kMaxStations; ++s) {
            if (s == info.header.sender_station || !info.stations[s].present) continue;
            own.send(info.stations[s].node, copy.data(), copy.size());
            ++sent_;
        }
    }

    Bytes damaged(const HostInformation& info) {
        Bytes copy = last_;
        auto& forged = *reinterpret_cast<HostInformation*>(copy.data());
        const int joiner = info.header.sender_station == 0 ? 1 : 0;
        switch (kind_++ % 6) {
            case 0:
                forged.stations[joiner].present = 0;
                break;
            case 1:
                forged.stations[info.header.sender_station].node[3] ^= 0x10;
                break;
            case 2:
                copy[static_cast<size_t>(random_() % copy.size())] ^=
                    static_cast<uint8_t>(1u << (random_() % 8));
                break;
            case 3:
                copy.resize(sizeof(SessionHeader) +
                            random_() % (copy.size() - sizeof(SessionHeader)));
                break;
            case 4:
                copy.resize(copy.size() + 1 + random_() % 200, static_cast<uint8_t>(random_()));
                break;
            default:
                copy = first_;
                break;
        }
        return copy;
    }

    std::filesystem::path log_;
    uint16_t port_ = 0;
    std::atomic<bool> done_{false};
    Sends sends_;
    int rounds_ = 0;
    std::atomic<uint64_t> sent_{0};
    bool plays_ = false;
    Bytes first_, last_;
    unsigned kind_ = 0;
    std::mt19937 random_{66};
    std::thread thread_;
};
