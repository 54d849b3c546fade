// A stranger on a session's socket, at an address of its own: it hears the host's adverts
// while the stations gather, and once the joining stations play it sends them damaged copies
// of those adverts, again and again, each under the host's own header: bits flipped, this
// station's record taken out, the host's node changed, cut, lengthened, and the first advert
// it heard replayed.
#pragma once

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
    AdvertForger(uint16_t socket_offset, std::filesystem::path joiner_log)
        : log_(std::move(joiner_log)) {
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
            if (!last_.empty() && joiner_plays()) forge_one(*own);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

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
    std::atomic<uint64_t> sent_{0};
    bool plays_ = false;
    Bytes first_, last_;
    unsigned kind_ = 0;
    std::mt19937 random_{66};
    std::thread thread_;
};
