// The first animation number of each of a person kind's 22 animation kinds. An animation kind
// has eight animations, one a facing, numbered on from its first (the lying body has twelve);
// the animation files lay their frames out to match.
//
// The numbers are laid out in blocks: each look of the people has a block of 32 from its first
// number (walking, running, firing and dying, eight facings each) and twelve lying animations
// from kLyingAnimations + 12 x look. The blocks begin at the animations that the shadow page
// draws its silhouettes from.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int kPersonKindRows = 16;
inline constexpr int kPersonAnimKinds = 22;

inline constexpr uint16_t kWalkAnimation = 0, kRunAnimation = 8, kFireAnimation = 16,
                          kDieAnimation = 24;
inline constexpr uint16_t kPersonBlockSize = 32;
inline constexpr int kPersonLooks = 7;
inline constexpr uint16_t kLyingAnimations = 800;
inline constexpr int kLyingDirections = 12;
inline constexpr uint8_t kLyingAnimKind = 20;
// Animation kinds a person is put into by name, and the frame period of an ordinary one.
inline constexpr uint8_t kAimingOneHanded = 14, kAimingTwoHanded = 15, kAnimHit = 16;
inline constexpr uint8_t kWaitingPose = 21;
inline constexpr int16_t kAnimTimer = 48;
inline constexpr int kPersonAnimationBlocks = 12;
inline constexpr uint16_t kPersonBlockStarts[kPersonAnimationBlocks] = {
    1, 33, 113, 241, 273, 161, 193, 721, 753, 321, 401, 433};
inline constexpr uint8_t kPersonBlockLooks[kPersonAnimationBlocks] = {0, 0, 1, 2, 2, 3,
                                                                      3, 4, 4, 5, 6, 6};
// The block each person kind walks in: the silhouette set of its shadow.
inline constexpr uint8_t kPersonKindBlocks[kPersonKindRows] = {0, 0, 2, 3, 9, 10, 5, 0,
                                                               0, 5, 0, 7, 2, 10, 5, 10};
// Each animation kind's place in a block: walking for the standing and walking kinds, firing
// for the firing, aiming and recoil kinds, dying for the falls and deaths, and running.
inline constexpr uint16_t kAnimKindOffsets[kPersonAnimKinds] = {
    kWalkAnimation, kWalkAnimation, kWalkAnimation,
    kWalkAnimation, kWalkAnimation, kWalkAnimation,
    kFireAnimation, kFireAnimation, kWalkAnimation,
    kWalkAnimation, kWalkAnimation, kDieAnimation,
    kDieAnimation,  kFireAnimation, kFireAnimation,
    kFireAnimation, kFireAnimation, kWalkAnimation,
    kDieAnimation,  kRunAnimation,  0,
    kWalkAnimation};

using PersonAnimTable = std::array<std::array<uint16_t, kPersonAnimKinds>, kPersonKindRows>;

constexpr PersonAnimTable build_person_anim_starts() {
    PersonAnimTable table{};
    for (int kind = 0; kind < kPersonKindRows; ++kind) {
        const int block = kPersonKindBlocks[kind];
        for (int a = 0; a < kPersonAnimKinds; ++a) {
            table[kind][a] = static_cast<uint16_t>(
                a == kLyingAnimKind ? kLyingAnimations + kLyingDirections * kPersonBlockLooks[block]
                                    : kPersonBlockStarts[block] + kAnimKindOffsets[a]);
        }
    }
    return table;
}

inline constexpr PersonAnimTable person_anim_starts = build_person_anim_starts();

// The first animation number of a kind's animation kind; row 0 for a kind outside the table
// and kind 0 for an animation kind outside it.
inline uint16_t person_animation(uint8_t kind, uint8_t anim_kind) {
    return person_anim_starts[kind < kPersonKindRows ? kind : 0]
                             [anim_kind < kPersonAnimKinds ? anim_kind : 0];
}

// Whether the person stands aiming, with one hand or two.
inline bool is_aiming_kind(uint8_t anim_kind) {
    return anim_kind == kAimingOneHanded || anim_kind == kAimingTwoHanded;
}
