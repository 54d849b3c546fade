// Projectiles, mines and electric arcs: their turns in the world's walks, and the sparks that
// shots and hits throw.
#pragma once

#include <cstdint>

#include "sim/projectile_effects.h"

struct Thing;
struct SimpleThing;

// The subtype of a Thing of type 15 that is an automatic sentry gun.
inline constexpr uint8_t kSentryGunKind = 48;
// Flag of a placed mine whose fuse a blast has lit.
inline constexpr uint32_t kMineFuseLit = 0x00040000;
// The timer of a mine that lies inert as a pick-up.
inline constexpr int16_t kInertMine = 999;
// What a thrown object (a Thing of type 16) becomes where it lands: its subtype.
inline constexpr uint8_t kLandsAsGrenade = 3;
inline constexpr uint8_t kLandsAsCrazyGas = GAS_CRAZY;
inline constexpr uint8_t kLandsAsKnockoutGas = GAS_KNOCKOUT;
// A thrown object falls this much faster (world units a turn) every turn.
inline constexpr int32_t kThrownGravity = 500;

void update_beam(Thing* beam);  // types 11, 29 and 38
void update_electric_bolt(Thing* bolt);
void update_thrown_object(Thing* thrown);
// A sentry gun (a Thing of type 15, subtype 48), or an item mine lying on the ground.
void update_mine(Thing* mine);
void update_mine(SimpleThing* item);
void update_sentry_gun(Thing* gun);
void update_spark(SimpleThing* spark);

// A spark at (x, y, z) in map units flying off at random: its negative index, or 0 when none
// was made (the two random draws are made whenever the point lies on the map).
int16_t spawn_spark(int32_t x, int32_t y, int32_t z);

// A splash where something falls into water (map units): its negative index, or 0.
int16_t spawn_splash(int32_t x, int32_t y, int32_t z);

// A blast or a hit lights the mine's fuse; an inert mine becomes a live one.
void light_mine_fuse(SimpleThing& mine);
// A sentry gun whose health has run out blows up and stays as a wreck.
void blow_up_sentry_gun(Thing& gun);
