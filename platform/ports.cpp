/*
 * Routes each port access to the device whose claimed range holds the port. Claiming first
 * releases whatever the new range touches, so ranges never overlap and a lookup has one match at
 * most. Word accesses are two byte accesses, low byte first, and the halves may belong to
 * different devices.
 */
#include "platform/ports.h"

#include <vector>

#include "platform/host.h"

namespace {

struct PortClaim {
    uint16_t first, last;
    PortReader reader;
    PortWriter writer;
};

std::vector<PortClaim> claims;

const PortClaim* find_claim(uint16_t port) {
    for (const PortClaim& c : claims)
        if (port >= c.first && port <= c.last) return &c;
    return nullptr;
}

}  // namespace

void claim_ports(uint16_t first, uint16_t last, PortReader reader, PortWriter writer) {
    release_ports(first, last);
    claims.push_back({first, last, std::move(reader), std::move(writer)});
}

void release_ports(uint16_t first, uint16_t last) {
    // A claim touched only in part goes whole: releasing 0x225 alone drops a claim on 0x220 to
    // 0x22F.
    std::erase_if(claims, [&](const PortClaim& c) { return c.first <= last && first <= c.last; });
}

void reset_ports() { claims.clear(); }

uint8_t port_in8(uint16_t port) {
    pump_point();
    const PortClaim* c = find_claim(port);
    return c && c->reader ? c->reader(port) : 0xFF;
}

void port_out8(uint16_t port, uint8_t value) {
    const PortClaim* c = find_claim(port);
    if (c && c->writer) c->writer(port, value);
}

uint16_t port_in16(uint16_t port) {
    uint8_t low = port_in8(port);
    uint8_t high = port_in8(static_cast<uint16_t>(port + 1));
    return static_cast<uint16_t>(low | (high << 8));
}

void port_out16(uint16_t port, uint16_t value) {
    port_out8(port, static_cast<uint8_t>(value & 0xFF));
    port_out8(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}
