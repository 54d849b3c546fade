// A log of calls that recording stand-ins write, for tests that check what was called and
// in which order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string>& call_log() {
    static std::vector<std::string> log;
    return log;
}

inline void note_call(const std::string& call) {
    call_log().push_back(call);
}

// The game generator restated from its definition: seed x 3141592621 + 53596, bits 8 to 23.
struct ReferenceRandom {
    uint32_t seed;
    uint16_t next() {
        seed = seed * 3141592621u + 53596u;
        return static_cast<uint16_t>((seed >> 8) & 0xFFFF);
    }
};
