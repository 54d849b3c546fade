// A person's death and the push of a hit.
#pragma once

#include <cstdint>

struct Thing;

// Death kinds: the animation kind of the dying.
inline constexpr uint8_t kFallDeath = 10, kBlastDeath = 11, kOrdinaryDeath = 12;
inline constexpr uint8_t kSelfDestructDeath = 18;

// The person dies; the death kind is the animation kind of its dying (10 a fall, 11 a blast,
// 12 the ordinary death, 18 self-destruct and burning).
void kill_person(Thing* person, uint8_t death_kind);
// The carried weapons fall round the body (mines are laid); stops at the first weapon for
// which no free spot is found.
void drop_weapons_on_death(Thing* person);
// The push of a hit coming from the offset (dx, dz); alias knock_back.
void start_hit_recoil(Thing* person, int32_t dx, int32_t dy, int32_t dz, uint8_t hit_kind);

// The person kind that carries a bomb and blows itself up.
inline constexpr uint8_t kSelfExploding = 7;
