// The animations the game asks the animation tables for by number. Each name is an entry of
// `anim_starts`: the picture shown is the chain of frames from that entry's first frame. Where
// the game keeps an animation base instead (items, effect sprites, followers, a body under a
// hit), the base is the entry before the picture's; a wrecked sentry gun and ruined scenery
// keep the picture's own entry as their base. One number, one name: where two things show the
// same animation (the high flame and flying glass), the name is the flame's and the other says
// so.
#pragma once

#include <cstdint>

// Explosions, fires and gases.
inline constexpr uint16_t kFireballAnimation = 900;  // fireballs, fire rings, the flamer's flame
inline constexpr uint16_t kRisingFireballAnimation = 905;
inline constexpr uint16_t kMushroomAnimation = 907;  // a big blast's mushroom and its smoke
inline constexpr uint16_t kSmokeAnimation = 908;     // smoke, and knockout gas's puffs
inline constexpr uint16_t kCrazyGasAnimation = 920;
inline constexpr uint16_t kLowFlameAnimation = 923;
inline constexpr uint16_t kHighFlameAnimation = 924;  // also the glass of a broken window
inline constexpr uint16_t kRubbleSmokeAnimation = 925;
inline constexpr uint16_t kFadingPuffAnimation = 1104;
// A gas puff shows its animation from this many frames past the first.
inline constexpr int kGasPuffFramesIn = 2;

// Markers over the view.
inline constexpr uint16_t kOrderMarkerAnimation = 926;
// The agents' markers over their heads: this + 8 x colour set + 4 x (640 x 480) + agent slot.
inline constexpr uint16_t kAgentMarkerAnimations = 1520;
inline constexpr uint16_t kAgentMarkerAnimationCount = 16;

// The shimmer over a highlighted person; the view keeps four cursors in its chain.
inline constexpr uint16_t kSharedAnimation = 984;

// Shots, beams and bodies.
inline constexpr uint16_t kKillAnimation = 1054;      // a target a shot finished
inline constexpr uint16_t kStandInAnimation = 1066;   // drawn for a person the view leaves out
inline constexpr uint16_t kBodyHitAnimation = 1067;   // a body lying dead jerks under a hit
inline constexpr uint16_t kFollowerAnimation = 1060;  // a persuaded person following
inline constexpr uint16_t kSplashAnimation = 1087;    // something falls into water
inline constexpr uint16_t kBoltSplashAnimation = 1090;

// Items on the ground and in the air: the picture by weapon kind.
inline constexpr uint16_t kDefaultItemAnimation = 1004;
inline constexpr uint16_t kGunItemAnimation = 1056;
inline constexpr uint16_t kNoWeaponItemAnimation = 1059;  // an item of weapon kind 0
// Grenades, knockout gas and explosive mines.
inline constexpr uint16_t kGrenadeItemAnimation = 1088;
inline constexpr uint16_t kCanisterItemAnimation = 1089;  // crazy gas and electric mines
inline constexpr uint16_t kMineWreckAnimation = 1069;     // a sentry gun or mine destroyed

// Scenery sprites, by the number a scenery thing keeps as its animation base.
// A scenery thing showing this animation's first frame is not drawn at all.
inline constexpr uint16_t kHiddenSceneryAnimation = 1008;
inline constexpr uint16_t kWreckedLampSprite = 1052;
inline constexpr uint16_t kBurntOutSprite = 1058;
inline constexpr uint16_t kBurntSprites[] = {1061, 1062, 1063, 1064, 1065};

// The base an item, effect sprite or follower keeps for the picture `animation`.
constexpr uint16_t animation_base_of(uint16_t animation) {
    return static_cast<uint16_t>(animation - 1);
}

// Every animation named above, as the game reads them from `anim_starts` (the agents' markers
// each), so that a data set can be checked for a picture of each.
inline constexpr uint16_t kAnimationsAsked[] = {
    kFireballAnimation,
    kRisingFireballAnimation,
    kMushroomAnimation,
    kSmokeAnimation,
    kCrazyGasAnimation,
    kLowFlameAnimation,
    kHighFlameAnimation,
    kRubbleSmokeAnimation,
    kFadingPuffAnimation,
    kOrderMarkerAnimation,
    kSharedAnimation,
    kKillAnimation,
    kStandInAnimation,
    kBodyHitAnimation,
    kFollowerAnimation,
    kSplashAnimation,
    kBoltSplashAnimation,
    kDefaultItemAnimation,
    kGunItemAnimation,
    kNoWeaponItemAnimation,
    kGrenadeItemAnimation,
    kCanisterItemAnimation,
    kMineWreckAnimation,
    kHiddenSceneryAnimation,
    kWreckedLampSprite,
    kBurntOutSprite,
    1061,
    1062,
    1063,
    1064,
    1065,
};
