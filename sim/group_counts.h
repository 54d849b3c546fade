// The counters of the 32 groups: members lost and living, persuaded, holding back, and
// whether the group was shot at recently.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct GroupCount {
    uint16_t lost;
    uint16_t living;
    uint16_t persuaded;
    uint16_t hold_back;
    uint8_t flags;  // kGroupShotAt
    uint8_t unused[7];
};
#pragma pack(pop)
static_assert(sizeof(GroupCount) == 16);
static_assert(offsetof(GroupCount, living) == 2);
static_assert(offsetof(GroupCount, persuaded) == 4);
static_assert(offsetof(GroupCount, flags) == 8);

inline constexpr int kGroupCounts = 32;
inline constexpr uint8_t kGroupShotAt = 0x40;
inline constexpr int kPanicGroupOffset = 128;

extern GroupCount group_counts[kGroupCounts];

// The counter record of a group number: 0 to 31 directly, 128 to 159 (a panicking group) as
// the group less 128; null for any other number.
inline GroupCount* group_count_of(int32_t group) {
    if (group >= kPanicGroupOffset) group -= kPanicGroupOffset;
    return group >= 0 && group < kGroupCounts ? &group_counts[group] : nullptr;
}
