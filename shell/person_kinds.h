// The person kinds: base statistics of each kind of person, built in and partly replaced at
// start-up by data\peepdefs.dat.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct PersonKindDef {
    int16_t base_health;
    int16_t base_shield;
    int16_t base_reserve;    // mood reserve
    int16_t base_energy;     // weapon energy
    int16_t persuade_cost;   // points a persuader needs for this kind
    int16_t persuade_value;  // points a follower of this kind gives its leader
    int16_t base_speed;
    int16_t unused[3];
};
#pragma pack(pop)
static_assert(sizeof(PersonKindDef) == 20);
static_assert(offsetof(PersonKindDef, base_health) == 0);
static_assert(offsetof(PersonKindDef, base_shield) == 2);
static_assert(offsetof(PersonKindDef, base_reserve) == 4);
static_assert(offsetof(PersonKindDef, base_energy) == 6);
static_assert(offsetof(PersonKindDef, persuade_cost) == 8);
static_assert(offsetof(PersonKindDef, persuade_value) == 10);
static_assert(offsetof(PersonKindDef, base_speed) == 12);

inline constexpr int kPersonKindCount = 16;
// The definitions file holds the rows of kinds 0 to 11; the later kinds stay built in.
inline constexpr int kPersonKindFileRows = 12;
inline constexpr uint32_t kPersonKindFileBytes = kPersonKindFileRows * sizeof(PersonKindDef);

extern const PersonKindDef kBuiltInPersonKinds[kPersonKindCount];
extern PersonKindDef person_kinds[kPersonKindCount];

// Reads data\peepdefs.dat over rows 0 to 11 of `person_kinds`: 1, 0 when the file is missing, or
// -1 when it is not exactly 240 bytes long or a row's unused bytes are not 0 (the table is then
// left as it was).
int32_t load_person_kinds();

void register_person_kinds_world_state();
