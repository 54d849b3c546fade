// Where the things that weapons leave in the world keep their own fields: the record layout
// names only the common ones, so each kind uses the words after the header in its own way,
// read and written here in one place (the 3D view reads the same places).
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/record_fields.h"
#include "shell/thing_records.h"

namespace projectile_fields {

// The signed words of a SimpleThing after its header: 0 value, 1 value2, 2 age, 3 owner,
// 4 face, 5 strength, 6 source, 7 word_58.
inline constexpr size_t kWord0 = offsetof(SimpleThing, value);
inline int16_t word(const SimpleThing& s, int n) {
    return record_field<int16_t>(&s, kWord0 + 2 * static_cast<size_t>(n));
}
inline void set_word(SimpleThing& s, int n, int32_t v) {
    set_record_field<int16_t>(&s, kWord0 + 2 * static_cast<size_t>(n), static_cast<int16_t>(v));
}

// Sparks: velocity (world units a turn) in words 0-2, the last position (map units) in words
// 3-5, the colour in word 6; the timer is the frame timer.
inline constexpr int kSparkVelocity = 0;
inline constexpr int kSparkPrevious = 3;
inline constexpr int kSparkColour = 6;

// Electric arcs: the end point in words 0-2; a segment's object, face and corner in words
// 3-5; the owner in word 6 and the direction (2048ths of a turn) in word 7. The timer and its
// start value are the frame timer and period, the generation the state word, the struck
// person the radius.
inline constexpr int kArcEnd = 0;
inline constexpr int kArcObject = 3;
inline constexpr int kArcFace = 4;
inline constexpr int kArcCorner = 5;
inline constexpr int kArcOwner = 6;
inline constexpr int kArcDirection = 7;

// Mines lying on the ground: the timer is the frame timer, the arming delay the frame period
// and the owner (who placed it) the source word.
inline int16_t& mine_timer(SimpleThing& m) {
    return m.frame_timer;
}
inline int16_t& mine_arming(SimpleThing& m) {
    return m.frame_period;
}

// Beams, bolts and thrown objects (Things): the owner is the leader field, the end point
// (beams, map units) or the velocity (thrown objects) the step vector; the timer and its start
// value are the frame timer and period.
inline int16_t& owner_of(Thing& t) {
    return t.leader;
}

}  // namespace projectile_fields

namespace projectile_fields {

// Effect sprites: velocity in words 0-2; acceleration (smoke puffs: damping count, damping
// factor and lift; mushroom puffs: the ring's centre) in words 3-5; the owner in word 6 and
// the growth a turn in word 7. The drawn size (and the reach of burning kinds) is the word
// after the type list link, the age the state word, the timer the frame timer.
inline constexpr int kEffectVelocity = 0;
inline constexpr int kEffectAcceleration = 3;
inline constexpr int kEffectOwner = 6;
inline constexpr int kEffectGrowth = 7;
inline constexpr uint32_t kEffectStopped = 1u << 3;
inline constexpr uint32_t kEffectCrazyGas = 1u << 4;
inline constexpr uint32_t kEffectKnockoutGas = 1u << 5;
inline int16_t effect_size(const SimpleThing& s) {
    return s.group_list_next;
}
inline void set_effect_size(SimpleThing& s, int32_t size) {
    s.group_list_next = static_cast<int16_t>(size);
}

}  // namespace projectile_fields
