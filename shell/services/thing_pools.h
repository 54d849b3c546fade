// Stand-in until the world records are built: the pools' base and the Thing at an index.
#pragma once

#include <cstdint>

#include "shell/services/thing_records.h"

inline constexpr int32_t kThingRecords = 1000;  // Things 1 to 999, 1000 the end sentinel

extern uint8_t* things;

inline Thing* thing_at(int32_t index) {
    return reinterpret_cast<Thing*>(things + index * static_cast<int32_t>(sizeof(Thing)));
}
inline bool is_thing_index(int32_t index) {
    return index >= 1 && index < kThingRecords;
}
