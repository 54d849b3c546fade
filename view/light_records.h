// The records of the city's lights, as the map file carries them and the game uses them in
// place: each FullLight is a point light, each QuickLight what one light adds at one lit
// vertex (hung on a chain at a ground corner or a face vertex), each LightCommand the
// behaviour that changes a light's brightness turn by turn.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "records are little-endian images");

#pragma pack(push, 1)

struct FullLight {
    int16_t intensity;  // what the renderers multiply the weights by
    int16_t base;       // what set_light_level scales
    uint16_t command;   // the LightCommand that alone changes its level, 0 = none
    int16_t next;       // the next light of the same lamp's list, 0 = end
    int16_t x, y, z;    // map units
    int16_t initial;    // the intensity it was made with
    uint16_t word_16;
    uint16_t word_18;
    uint8_t bytes_20[12];
};

struct QuickLight {
    uint16_t weight;
    uint16_t light;  // the FullLight
    uint16_t next;   // the next of the same chain, 0 = end
};

enum LightCommandFlag : uint8_t {
    LIGHT_AT_LEVEL_1 = 0x02,
    LIGHT_AT_LEVEL_2 = 0x04,
    LIGHT_PULSE_RISING = 0x08,
    LIGHT_SWITCHED_BY_PEOPLE = 0x10,
    LIGHT_OFF = 0x20,
};

enum LightCommandType : uint8_t {
    LIGHT_FLICKER = 1,
    LIGHT_PULSE = 2,
    LIGHT_BROKEN = 5,
    LIGHT_BLINK = 6,
    LIGHT_TEXTURE = 7,
    LIGHT_STOPPED = 8,
};

struct LightCommand {
    uint8_t flags;  // LightCommandFlag bits
    uint8_t type;   // LightCommandType; 0 and 9 up hold the base level
    int8_t countdown;
    uint8_t level_1;  // out of 256; the top of a pulse
    uint8_t level_2;  // out of 256; the bottom of a pulse
    uint8_t param_a;  // a duration, step or frame by type
    uint8_t param_b;
    uint8_t level_2_duration;  // the last ones chosen
    uint8_t level_1_duration;
    uint8_t switch_byte;
    uint16_t pulse;                // out of 256
    uint8_t switch_x0, switch_z0;  // the people switch's cells, first ...
    uint8_t switch_x1, switch_z1;  // ... and limits (exclusive)
    int16_t anim_tmap;             // followed by LIGHT_TEXTURE, 0 = not yet found
    int16_t light;                 // a FullLight, or a lamp SimpleThing (negative)
    int8_t switch_countdown;
    uint8_t bytes_21[15];
};

#pragma pack(pop)

static_assert(sizeof(FullLight) == 32);
static_assert(offsetof(FullLight, command) == 4);
static_assert(offsetof(FullLight, next) == 6);
static_assert(offsetof(FullLight, x) == 8);
static_assert(offsetof(FullLight, initial) == 14);
static_assert(offsetof(FullLight, word_16) == 16);
static_assert(sizeof(QuickLight) == 6);
static_assert(sizeof(LightCommand) == 36);
static_assert(offsetof(LightCommand, pulse) == 10);
static_assert(offsetof(LightCommand, switch_x0) == 12);
static_assert(offsetof(LightCommand, anim_tmap) == 16);
static_assert(offsetof(LightCommand, light) == 18);
static_assert(offsetof(LightCommand, switch_countdown) == 20);

// A lamp SimpleThing keeps the first FullLight of its list in this word.
inline constexpr size_t kLampLightListOffset = 48;
