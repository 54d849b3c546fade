/*
 * Turns the strength of an explosion into health loss, knock-back or drift for the target handed
 * in. People, vehicles and sprites share an inverse-square falloff, while a building loses a fixed
 * share whatever its distance. Health goes down through one clamped subtraction, and the result
 * decides whether the target is passed on to the collapse, death or wreck code. The search for
 * flying vehicles walks the cells round a point itself and uses a linear falloff instead.
 */
#include "sim/blast_handlers.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "shell/players.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/building_behaviours.h"
#include "sim/building_collapse.h"
#include "sim/cell_walk.h"
#include "sim/damage_credit.h"
#include "sim/person_death.h"
#include "sim/sim_hooks.h"
#include "sim/vehicle_fields.h"
#include "sim/vehicle_wrecks.h"
#include "sim/world_samples.h"

namespace {

constexpr int32_t kFireproofBody = 4;
constexpr uint32_t kNotKnockedBack = 0x10;
constexpr uint8_t kRecoilTurns = 10;
constexpr int16_t kHitTurns = 10;
constexpr int32_t kMaxSpritePush = 2000;
constexpr uint16_t kFlyingStates[] = {58, 65, 66, 67};

// power / (d >> 7)^2, or the whole power right under the blast.
int32_t falloff(int32_t power, int32_t distance, int32_t shift) {
    // Distance counts in whole steps, so with a shift of 7 anything nearer than 256 takes the full
    // power; a power of 8000 at 300 gives 2 steps and 8000 / 4 = 2000.
    const int32_t steps = distance >> shift;
    const int32_t square = steps * steps;
    return square > 0 ? power / square : power;
}

// Without the clamp a large loss would wrap to a healthy value: 100 - 40000 = -39900 would be
// stored as 25636 instead of -32768.
int16_t lose_health(int16_t health, int32_t damage) {
    return static_cast<int16_t>(std::clamp<int32_t>(health - damage, INT16_MIN, INT16_MAX));
}

}  // namespace

void blast_building(int32_t power, Thing* building) {
    if (building->flags & THING_FLAG_DESTROYED) return;
    building->health = lose_health(building->health, power >> 4);
    if (building->health < 0)
        collapse_building(building->x >> 8, building->y >> 8, building->z >> 8, building->index);
}

void blast_person(int32_t dx, int32_t dz, int32_t distance, int32_t power, Thing* person,
                  int16_t owner) {
    if (person->flags & THING_FLAG_DESTROYED) return;
    int32_t damage = falloff(power, distance, 7);
    // The level sits in bits 6 to 8 of mods. At 4 or above no health is lost, but the shield still
    // goes and the recoil still follows.
    if (((person->mods >> 6) & 7) >= kFireproofBody) damage = 0;
    person->shield = 0;
    person->health = lose_health(person->health, damage);
    if (person->health < 0) {
        credit_kill(*person, owner);
        kill_person(person, kBlastDeath);
        return;
    }
    if (!(person->flags2 & kNotKnockedBack)) {
        // A blast dead centre gives no direction, so a random one is drawn, each part from -256 to
        // 255.
        if (dx == 0 && dz == 0) {
            dx = (game_random() & 511) - 256;
            dz = (game_random() & 511) - 256;
        }
        start_hit_recoil(person, dx, 0, dz, 0);
    }
    person->effect_timer = kRecoilTurns;
}

void blast_vehicle(int32_t, int32_t, int32_t distance, int32_t power, Thing* vehicle, int16_t) {
    if (vehicle->flags & THING_FLAG_DESTROYED) return;
    int32_t damage = falloff(power, distance, 7);
    // Gun turrets come here too, so the type has to be checked before the subtype can be read as a
    // vehicle kind.
    if (vehicle->type == THING_TYPE_VEHICLE && vehicle->subtype == VEHICLE_HOVER) damage /= 2;
    vehicle->health = lose_health(vehicle->health, damage);
    vehicle->shield_flash = kHitTurns;
    if (vehicle->health > 0) return;
    if (vehicle->type == THING_TYPE_VEHICLE) {
        vehicle_destroyed(vehicle);
    } else {
        explode_building(vehicle);
    }
}

void push_effect_sprite(int32_t dx, int32_t dz, int32_t distance, int32_t power,
                        SimpleThing* sprite) {
    if (sprite->flags & THING_FLAG_DESTROYED) return;
    // The shift of 5 makes the push fade in steps of 32 units: at dx 64 and distance 64 a power of
    // 2000 gives v = 500 and a drift of 64 * 500 / 8 = 4000.
    const int32_t v = falloff(std::min(power, kMaxSpritePush), distance, 5);
    // The drift of an effect sprite: its first and third parameter words.
    sprite->value = static_cast<uint16_t>(static_cast<int16_t>(sprite->value) + ((dx * v) >> 3));
    sprite->age = static_cast<uint16_t>(static_cast<int16_t>(sprite->age) + ((dz * v) >> 3));
}

void damage_flying_vehicles(int32_t x, int32_t z, int32_t power) {
    const int32_t cx = x >> 16, cz = z >> 16;
    for (int32_t ix = cx - 2; ix <= cx + 2; ++ix) {
        for (int32_t iz = cz - 2; iz <= cz + 2; ++iz) {
            for (int16_t index : things_on_cell(ix, iz)) {
                if (index <= 0 || !still_on_cell(index, ix, iz)) continue;
                Thing& v = *thing_at(index);
                if (v.type != THING_TYPE_VEHICLE || v.subtype != VEHICLE_FLYER) continue;
                if (std::find(std::begin(kFlyingStates), std::end(kFlyingStates), v.state) ==
                    std::end(kFlyingStates))
                    continue;
                const int32_t adx = std::abs(v.x - x), adz = std::abs(v.z - z);
                // Approximates the distance without a square root: offsets of 256 and 192 map
                // units give 322, against a true 320.
                const int32_t a = std::max(adx, adz), b = std::min(adx, adz);
                const int32_t d =
                    (a - (a >> 5) - (a >> 7) + (b >> 2) + (b >> 3) + (b >> 6) + (b >> 7)) >> 8;
                // Linear falloff: the full power at 88 units, nothing from 600 on.
                const int32_t damage = ((600 - d) * power) >> 9;
                if (damage <= 0) continue;
                set_vehicle_burning(&v);
                v.health = lose_health(v.health, damage);
                if (v.health > 0) continue;
                v.flags |= THING_FLAG_DESTROYED;
                vehicle_destroyed(&v);
                sim_hooks.play_sound_at(index, kWreckSample, 127, 64, 100, 0, kPlayNew);
            }
        }
    }
}
