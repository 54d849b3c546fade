/*
 * Turns a scenery sprite into what its destruction leaves: a wreck, a burnt sprite, a gas cloud,
 * glass shards or nothing. The entry point marks the sprite destroyed, puts out the lights tied to
 * it, then picks a case by anim_base. The helpers read anim_base before they overwrite it, so that
 * order matters. Positions are kept in world units and shifted down by 8 for the calls that take
 * map units.
 */
#include "sim/scenery_destruction.h"

#include "shell/animation_numbers.h"
#include "shell/animation_tables.h"
#include "shell/level_arrays.h"
#include "shell/map_sections.h"
#include "shell/record_fields.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "sim/blast.h"
#include "sim/blast_handlers.h"
#include "sim/effect_sprites.h"
#include "sim/effect_things.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/projectile_effects.h"
#include "sim/sim_hooks.h"

namespace {

constexpr int32_t kSceneryBlastRadius = 768;

constexpr size_t kFullLightIntensity = 0;
constexpr size_t kLightCommandType = 1;
constexpr uint8_t kLightBroken = 5;
constexpr int32_t kMaxLightList = 1000;

// The sprite's age field holds the index of its first light, and each record names the next one.
// Index 0 or one past the loaded lights ends the walk, and the cap of 1000 steps stops a list that
// loops back on itself.
void break_lights(const SimpleThing& sprite) {
    if (full_lights == nullptr) return;
    auto* lights = reinterpret_cast<uint8_t*>(full_lights);
    int32_t light = static_cast<int16_t>(sprite.age);
    for (int32_t walked = 0; light > 0 && light < next_full_light && walked < kMaxLightList;
         ++walked) {
        uint8_t* record = lights + static_cast<size_t>(light) * kFullLightSize;
        set_record_field<int16_t>(record, kFullLightIntensity, 0);
        const uint16_t command = record_field<uint16_t>(record, kFullLightCommand);
        // Command 0 means the light has none. Otherwise the command's type is changed as well as
        // the intensity, so that the light is marked broken in both tables.
        if (command != 0 && command < next_light_command && light_commands != nullptr) {
            uint8_t* c = reinterpret_cast<uint8_t*>(light_commands) + command * kLightCommandSize;
            c[kLightCommandType] = kLightBroken;
        }
        light = record_field<int16_t>(record, kFullLightNext);
    }
}

struct Place {
    int32_t x, y, z;  // world units
    int32_t mx() const { return x >> 8; }
    int32_t my() const { return y >> 8; }
    int32_t mz() const { return z >> 8; }
};

void become(SimpleThing& s, uint16_t sprite_number, int16_t timer) {
    s.anim_base = sprite_number;
    s.frame_timer = timer;
}

// The sprite keeps the burning state set by destroy_scenery and gets 100 on its timer. It burns
// out even when no cloud could be made.
void leak_gas(SimpleThing& s, const Place& at) {
    s.frame_timer = 100;
    const int16_t cloud = spawn_blast_sprite(at.mx(), at.my(), at.mz());
    if (cloud != 0) {
        // Must be read before anim_base becomes the burnt-out sprite below, or 1025 could no
        // longer be told from 1026.
        const bool crazy = s.anim_base == 1025;
        SimpleThing& c = *simple_thing_at(cloud);
        c.type = THING_TYPE_GAS_CLOUD;
        c.subtype = crazy ? GAS_CRAZY : GAS_KNOCKOUT;
        sim_hooks.play_sound_at(cloud, crazy ? 32 : 31, 127, 64, 100, kSoundLoopsForever,
                                kPlayRestart);
    }
    s.anim_base = kBurntOutSprite;
    s.frame = anim_start(kBurntOutSprite);
}

// Replaces the sprite with a flame effect and frees it, so the caller must not use the sprite
// after this.
void shatter_glass(int16_t index, const Place& at) {
    const int16_t shards = spawn_effect_sprite(at.mx(), at.my(), at.mz(), kHighFlameAnimation, 40);
    if (shards != 0) {
        SimpleThing& e = *simple_thing_at(shards);
        e.subtype = EFFECT_GROUND_FLAME_3;
        e.group_list_next = 0;
        e.anim_base = 0;
        e.value = e.value2 = e.age = 0;
        // For this effect owner, face and strength carry the position in map units, not their
        // usual meaning: a world x of 25600 is stored as 100.
        e.owner = static_cast<uint16_t>(at.mx());
        e.face = static_cast<int16_t>(at.my());
        e.strength = static_cast<int16_t>(at.mz());
    }
    remove_simple_thing(index);
}

// Lamps, signs and the like burst with a climbing fireball.
void burst(int16_t index, SimpleThing& s, const Place& at) {
    // Sprites 1004 and 1038 get the smaller explosion and half the damage figure against flying
    // vehicles. The choice is made before anim_base becomes the wreck.
    const bool small = s.anim_base == 1004 || s.anim_base == 1038;
    sim_hooks.play_sound_at(index, 54, 127, 64, 100, 0, kPlayNew);
    s.state = ST_DIEING;
    s.frame_timer = 9;
    // The explosion and the vehicle damage take world units, but apply_blast below takes map
    // units.
    create_explosion(at.x, at.y, at.z, small ? kExplosionSmallScenery : kExplosionScenery);
    damage_flying_vehicles(at.x, at.z, small ? 2500 : 5000);
    s.anim_base = kWreckedLampSprite;
    apply_blast(at.mx(), at.my(), at.mz(), kSceneryBlastRadius, 100, 0);
}

// Swaps in the burnt sprite with 40 on its timer and starts the given number of fires, all at the
// same point.
void catch_fire(SimpleThing& s, const Place& at, uint16_t burnt, int32_t fires, int32_t kind) {
    s.state = ST_DIEING;
    become(s, burnt, 40);
    for (int32_t k = 0; k < fires; ++k) start_fire(at.x, at.y >> 5, at.z, kind);
}

}  // namespace

void destroy_scenery(int16_t sprite) {
    if (!is_simple_thing_index(sprite)) return;
    SimpleThing& s = *simple_thing_at(sprite);
    if (s.type == THING_TYPE_NONE) return;
    // This state is a default: the gas, 1027 and 1028 cases keep it, while others replace it with
    // dying or dead.
    s.state = ST_PERSON_BURNING;
    s.frame_period = 10;
    s.flags |= THING_FLAG_DESTROYED;
    break_lights(s);
    // A copy of the position, so the cases can use it whatever happens to the sprite's record.
    const Place at = {s.x, s.y, s.z};
    switch (s.anim_base) {
        case 1060:
        case 1061:
        case 1062:
        case 1063:
        case 1064:
            // These five sprites die at once, with no blast, fire or sound of their own.
            s.state = ST_DEAD;
            s.frame_timer = 0;
            break;
        case 1025:
        case 1026:
            leak_gas(s, at);
            break;
        case 1027: {
            s.frame_timer = 100;
            const int16_t blast = spawn_blast_sprite(at.mx(), at.my(), at.mz());
            if (blast != 0) {
                // This blast is a sprite with its own timer and radius; unlike 1028, the case
                // calls neither create_explosion nor apply_blast.
                simple_thing_at(blast)->frame_timer = 19;
                simple_thing_at(blast)->radius = -5;
            }
            s.anim_base = kBurntOutSprite;
            break;
        }
        case 1028:
            s.frame_timer = 100;
            sim_hooks.play_sound_at(sprite, 37, 127, 64, 100, 0, kPlayRestart);
            create_explosion(at.x, at.y, at.z, kExplosionSmall);
            apply_blast(at.mx(), at.my(), at.mz(), kSceneryBlastRadius, 200, 0);
            s.anim_base = kBurntOutSprite;
            break;
        case 1005:
        case 1006:
        case 1007:
            shatter_glass(sprite, at);
            break;
        case 999:
        case 1002:
        case 1004:
        case 1008:
        case 1032:
        case 1037:
        case 1038:
        case 1050:
            burst(sprite, s, at);
            break;
        case 1001:
        case 1049:
            catch_fire(s, at, s.anim_base == 1001 ? kBurntSprites[0] : kBurntSprites[2], 2, 4);
            break;
        case 1034:
        case 1035:
        case 1047: {
            const uint16_t burnt = s.anim_base == 1034   ? kBurntSprites[3]
                                   : s.anim_base == 1035 ? kBurntSprites[1]
                                                         : kBurntSprites[4];
            catch_fire(s, at, burnt, 1, 2);
            break;
        }
        case 1030:
            s.state = ST_DIEING;
            s.frame_timer = 40;
            break;
        // Any other sprite number explodes and is removed outright, leaving no wreck. The removal
        // comes last because the sound is played under the sprite's index.
        default:
            sim_hooks.play_sound_at(sprite, 37, 60, 64, 100, 0, kPlayRestart);
            create_explosion(at.x, at.y, at.z, kExplosionSmall);
            apply_blast(at.mx(), at.my(), at.mz(), kSceneryBlastRadius, 100, 0);
            s.frame_timer = 40;
            remove_simple_thing(sprite);
            break;
    }
}
