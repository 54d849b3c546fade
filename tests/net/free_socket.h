// The socket offset a test's stations use: one that no station on this machine holds now,
// looked for from a random start, so that test programs run side by side (several test runs
// on one machine) do not meet on one socket.
#pragma once

#include <cstdint>
#include <random>

#include "net/transport.h"
#include "platform/ipx_udp.h"

inline constexpr uint16_t kMostTestSocketOffset = 2746;

inline uint16_t free_socket_offset() {
    std::random_device random;
    const uint32_t start = random() % kMostTestSocketOffset;
    for (uint32_t k = 0; k < kMostTestSocketOffset; ++k) {
        const auto offset = static_cast<uint16_t>(1 + (start + k) % kMostTestSocketOffset);
        const uint16_t be = ipx_socket_for_offset(offset);
        if (!ipx_socket_in_use(static_cast<uint16_t>((be >> 8) | (be << 8)))) return offset;
    }
    return 1;
}
