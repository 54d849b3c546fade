// The places in the Thing and SimpleThing records of the fields the view draws from, by kind
// of thing. The record layout names only some of them; the others sit in places the layout
// leaves free or that the kind uses in its own way, and are read here, in one place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/record_fields.h"
#include "shell/thing_records.h"

namespace thing_fields {

// People.
inline constexpr uint8_t kDeathAnimation = 20;  // the animation kind of a body on the ground
inline uint8_t person_anim_kind(const Thing& p) {
    return p.anim_kind;
}
// The walk face a person stands on (0 = the ground).
inline int16_t person_walk_face(const Thing& p) {
    return p.object_face;
}
// The direction (256 to a turn) and length of a person's ground shadow: the first pair of its
// light bytes, which the world sets from the strongest light of its cell.
inline uint8_t shadow_direction(const Thing& p) {
    return p.light_bytes[0];
}
inline uint8_t shadow_length(const Thing& p) {
    return p.light_bytes[1];
}
// Non-zero while the shield flashes: the strong highlight.
inline uint8_t highlight_byte(const Thing& p) {
    return p.shield_flash;
}
// The look of a person's body: the skin bits of its mods.
inline uint8_t model_byte(const Thing& p) {
    return static_cast<uint8_t>(p.mods >> 12);
}
// The five sprite-layer bytes that choose the parts of a figure drawn.
inline constexpr int kSpriteLayers = 5;
inline constexpr size_t kSpriteLayersAt = offsetof(Thing, reserved_134);
inline const uint8_t* sprite_layers(const Thing& p) {
    return reinterpret_cast<const uint8_t*>(&p) + kSpriteLayersAt;
}

// Vehicles and buildings.
inline uint16_t prototype(const Thing& v) {
    return v.anim_base;
}
inline uint16_t matrix_index(const Thing& t) {
    return t.comcur;
}
inline uint16_t first_object(const Thing& t) {
    return static_cast<uint16_t>(t.first_command);
}
inline int16_t crash_counter(const Thing& v) {
    return v.weapon_timer;
}
inline int16_t mounted_thing(const Thing& v) {
    return v.weapon_energy_max;
}
// The health the bar measures against; below it a bar is shown.
inline int32_t full_health(const Thing& t) {
    return t.max_health;
}
// A vehicle's flag byte whose top bit marks a wreck that sparks.
inline constexpr uint8_t kSparkingWreck = 0x80;
inline uint8_t spark_byte(const Thing& v) {
    return v.object_count;
}
// A gun turret's heading and the barrel that fired last (0 or 1).
inline int16_t turret_heading(const Thing& t) {
    return t.state_timer;
}
inline uint8_t turret_barrel(const Thing& t) {
    return t.sub_state;
}

// Beams and bolts (Things): the owner, the end point in map units and the charge, which counts
// down with the beam's life.
inline int16_t beam_owner(const Thing& b) {
    return b.leader;
}
inline int16_t beam_charge(const Thing& b) {
    return b.frame_timer;
}
// Projectile meshes: their direction.
inline void projectile_vector(const Thing& p, int32_t& x, int32_t& y, int32_t& z) {
    x = p.vx;
    y = p.vy;
    z = p.vz;
}
// The heading of a homing orb's trail and the Thing it homes on.
inline int16_t trail_heading(const Thing& t) {
    return t.state_timer;
}
inline int32_t trail_target(const Thing& t) {
    return static_cast<int32_t>(t.PTARG);
}

// SimpleThing effects: the words after the header, by kind.
inline constexpr size_t kWord0 = offsetof(SimpleThing, value);
inline int16_t simple_word(const SimpleThing& s, int n) {
    return record_field<int16_t>(&s, kWord0 + 2 * static_cast<size_t>(n));
}
// A spark: velocity in words 0-2, its last position (map units) in words 3-5, colour word 6.
inline int16_t spark_previous(const SimpleThing& s, int axis) {
    return simple_word(s, 3 + axis);
}
inline uint8_t spark_colour(const SimpleThing& s) {
    return static_cast<uint8_t>(simple_word(s, 6));
}
// An electric arc and a wire beam: the end point in words 0-2.
inline int16_t end_point(const SimpleThing& s, int axis) {
    return simple_word(s, axis);
}
// An effect sprite's drawn size: the word after its next-in-type link.
inline uint16_t effect_sprite_size(const SimpleThing& s) {
    return static_cast<uint16_t>(s.group_list_next);
}
// The owner of an effect thing of either pool.
inline int16_t simple_owner(const SimpleThing& s) {
    return s.source;
}
// A fire's first flame and an explosion's two chains.
inline uint16_t first_chain(const SimpleThing& s) {
    return s.value;
}
inline uint16_t second_chain(const SimpleThing& s) {
    return s.value2;
}

}  // namespace thing_fields
