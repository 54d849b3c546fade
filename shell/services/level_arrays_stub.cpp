// Stand-in until the arena is laid out: keeps the element counts only.
#include "shell/services/level_arrays.h"

int32_t memory_pool_size = kDefaultMemoryPoolSize;

namespace {

uint32_t counts[kLevelArrayCount] = {
    16513, 4512,  4000, 20000,  15000, 2000,  64000, 4000, 10000, 10000, 66,  500,  1000,
    26000, 13000, 3000, 18000,  6000,  1200,  500,   2000, 800,   1300,  60,  1400, 1400,
    18000, 1200,  1200, 292228, 45000, 45001, 4001,  4001, 1,     2000,  101, 20,   200,
};

}  // namespace

void set_level_array_count(uint32_t entry, uint32_t count) {
    if (entry < kLevelArrayCount) counts[entry] = count;
}

uint32_t level_array_count(uint32_t entry) {
    return entry < kLevelArrayCount ? counts[entry] : 0;
}
