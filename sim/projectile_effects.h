// The behaviours of effect sprites, blasts, smoke, gas clouds and domes.
#pragma once

#include <cstdint>

struct SimpleThing;
struct Thing;

void update_effect_sprite(SimpleThing* sprite, int16_t index);
void update_blast_sprite(SimpleThing* blast, int16_t index);
void update_smoke_emitter(SimpleThing* emitter);
void update_gas_cloud(SimpleThing* cloud);
void update_dome(SimpleThing* dome);
// Eight mushroom puffs round the column of a big blast (map units).
void spawn_mushroom_ring(int32_t x, int32_t y, int32_t z);
// A flame reaches the Thing (index > 0) or scenery (index < 0): 1 when it caught fire or died
// of the burn, else 0.
int32_t burn_thing(int32_t thing, int32_t strength);

// The subtype of a gas cloud (and of the canister that lands as one).
enum GasKind : uint8_t {
    GAS_CRAZY = 4,
    GAS_KNOCKOUT = 5,
};

// EffectKind: the subtype of an effect sprite, with what makes each.
enum EffectKind : uint8_t {
    EFFECT_GAS_PUFF = 30,        // gas clouds
    EFFECT_MUSHROOM_PUFF = 31,   // a big blast's column
    EFFECT_SMOKE_PUFF = 44,      // smoke emitters a map places
    EFFECT_FIRE_RING = 45,       // a blast going off
    EFFECT_FLAMER_FLAME = 46,    // the flamer
    EFFECT_FADING_PUFF = 49,     // handled, but made by nothing
    EFFECT_GROUND_FLAME = 52,    // handled, but made by nothing
    EFFECT_GROUND_FLAME_2 = 56,  // handled, but made by nothing
    EFFECT_GROUND_FLAME_3 = 57,  // a shattered pane of scenery glass
    EFFECT_ONE_SHOT = 58,        // bullet kills, electric bolts
    EFFECT_SPLASH = 60,          // fragments and thrown objects falling into water
};
