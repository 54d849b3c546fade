// Stand-in until the world records are built: the flag bits navigation reads and writes.
#pragma once

#include <cstdint>

enum ThingFlag : uint32_t {
    THING_FLAG_QUAD_FAR_HALF = 1u << 5,
    THING_FLAG_PLAYER_AGENT = 1u << 13,
    THING_FLAG_STRAY = 1u << 17,
    THING_FLAG_PERSUADED = 1u << 19,
    THING_FLAG_IN_VEHICLE = 1u << 28,
};

enum ThingFlag2 : uint32_t {
    THING_FLAG2_PANIC = 1u << 3,
    THING_FLAG2_ROUTE_FAILED = 1u << 6,
    THING_FLAG2_ROUTED_TO_THING = 1u << 15,
    THING_FLAG2_NO_ROUTE = 1u << 17,
};
