// What each ExplosionType makes: composite types make their parts and a flash of light, the
// others one explosion with its fragments and first particle.
#include <array>

#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "shell/thing_pools.h"
#include "sim/effect_things.h"
#include "sim/explosions.h"
#include "sim/timed_lights.h"

namespace {

struct FlashLight {
    uint16_t base = 0, range = 0, turns = 0;
    int32_t height = 0;  // world units above the point
};

// How many fragments of kinds 1, 3 and 2 a type throws, each drawn in that order.
enum class FragmentCounts : uint8_t { kNone, kHeavy, kMedium, kSmokeOnly };

// A non-zero first part makes the type composite, and then only parts and flash are used.
// Otherwise flash counts only when fireball_climb is non-zero.
struct ExplosionType {
    bool known = false;
    std::array<uint8_t, 3> parts{};  // a composite type's parts, 0 ends
    FlashLight flash;
    FragmentCounts counts = FragmentCounts::kNone;
    uint8_t phwoar = 0;          // the first particle's type, 0 = none
    // update_flash counts a value below 100 down to 0, so 15 lasts 15 turns; from 100 it counts up
    // and drops to 0 on passing 104, after five turns.
    uint16_t flash_counter = 0;  // the explosion's state word
    int8_t fireball_climb = 0;   // one climbing fireball fragment at this speed
};

// In world units, 256 to a map unit, so this is 100 map units.
constexpr int32_t kFlashLayerHeight = 25600;

constexpr ExplosionType composite(std::array<uint8_t, 3> parts, FlashLight flash) {
    ExplosionType t;
    t.known = true;
    t.parts = parts;
    t.flash = flash;
    return t;
}
constexpr ExplosionType simple(uint8_t phwoar, FragmentCounts counts = FragmentCounts::kNone,
                               uint16_t flash_counter = 0) {
    ExplosionType t;
    t.known = true;
    t.phwoar = phwoar;
    t.counts = counts;
    t.flash_counter = flash_counter;
    return t;
}
// The climb sets how long the fireball rises, since fly_fragment slows it each turn and bursts it
// at a speed of 20 or less. From 64 the speed goes 46, 33, 23, 15, so it bursts on the fourth turn
// unless something ends it sooner.
constexpr ExplosionType fireball(FlashLight flash, int8_t climb) {
    ExplosionType t = simple(150);
    t.flash = flash;
    t.fireball_climb = climb;
    return t;
}

// Indexed by explosion type; the gaps stay unknown and make nothing. Parts are ordinary entries
// that can also be created by themselves. A part must not lead back to its own composite, or the
// creation would recurse without end.
constexpr std::array<ExplosionType, 121> build_types() {
    std::array<ExplosionType, 121> t{};
    t[10] = composite({11, 12}, {128, 128, 25, kFlashLayerHeight});
    t[11] = simple(53, FragmentCounts::kHeavy);
    t[12] = simple(51);
    t[15] = composite({16, 17, 18}, {80, 80, 20, kFlashLayerHeight});
    t[16] = simple(64, FragmentCounts::kMedium);
    t[17] = simple(61);
    t[18] = simple(90);
    t[20] = composite({21, 22}, {50, 50, 5, kFlashLayerHeight});
    t[21] = simple(63, FragmentCounts::kSmokeOnly);
    t[22] = simple(61);
    t[25] = composite({26, 27, 28}, {256, 10, 5, 2 * kFlashLayerHeight});
    t[26] = simple(84);
    t[27] = simple(86);
    t[28] = simple(88);
    t[30] = simple(100);
    t[35] = simple(101);
    t[40] = simple(82);
    t[45] = composite({46, 47, 48}, {128, 128, 25, 38400});
    t[46] = simple(99);
    t[47] = simple(95);
    t[48] = simple(97);
    t[50] = simple(104, FragmentCounts::kNone, 100);
    t[53] = simple(104);
    t[55] = simple(106, FragmentCounts::kNone, 15);
    t[60] = simple(111);
    t[65] = simple(114);
    t[75] = simple(150);
    t[80] = simple(140);
    t[85] = simple(130);
    t[90] = simple(120);
    t[95] = simple(190);
    t[100] = simple(180);
    t[105] = simple(170);
    t[110] = simple(160);
    t[115] = fireball({50, 50, 15, kFlashLayerHeight}, 127);
    t[120] = fireball({50, 50, 10, kFlashLayerHeight}, 64);
    return t;
}

constexpr std::array<ExplosionType, 121> kExplosionTypes = build_types();

// Null both for a type past the table, such as 121, and for a gap in it, such as 13.
const ExplosionType* explosion_type(uint16_t type) {
    if (type >= kExplosionTypes.size() || !kExplosionTypes[type].known) return nullptr;
    return &kExplosionTypes[type];
}

void make_flash(int32_t x, int32_t y, int32_t z, const FlashLight& flash) {
    create_timed_light(x, y + flash.height, z, flash.base, flash.range, flash.turns);
}

struct Counts {
    int32_t plain = 0, smoking = 0, burning = 0, fireballs = 0;
    int32_t total() const { return plain + smoking + burning + fireballs; }
};

// Heavy gives 6 to 9 of each of the three kinds, medium 4 to 7 of each, and smoke only 4 to 11
// smoking ones. The order of the draws is part of the result, because they share one random
// sequence.
Counts draw_counts(FragmentCounts kind) {
    Counts c;
    switch (kind) {
        case FragmentCounts::kHeavy:
        case FragmentCounts::kMedium: {
            const int32_t base = kind == FragmentCounts::kHeavy ? 6 : 4;
            c.plain = base + (game_random() & 3);
            c.smoking = base + (game_random() & 3);
            c.burning = base + (game_random() & 3);
            break;
        }
        case FragmentCounts::kSmokeOnly:
            c.smoking = 4 + (game_random() & 7);
            break;
        case FragmentCounts::kNone:
            break;
    }
    return c;
}

// Splits the running index into consecutive bands: with 6 plain, 7 smoking and 8 burning, 0 to 5
// are plain, 6 to 12 smoking, 13 to 20 burning, and 21 is the fireball.
uint8_t fragment_kind(const Counts& c, int32_t i) {
    if (i < c.plain) return FRAGMENT_PLAIN;
    if (i < c.plain + c.smoking) return FRAGMENT_SMOKING;
    if (i < c.plain + c.smoking + c.burning) return FRAGMENT_BURNING;
    return FRAGMENT_FIREBALL;
}

void throw_fragments(SimpleThing& e, const Counts& counts, int8_t climb) {
    for (int32_t i = 0; i < counts.total(); ++i) {
        const uint16_t index = allocate_fragment();
        // With the pool empty the fragment is dropped and draws no random numbers.
        if (index == 0) continue;
        Fragment& f = fragments[index];
        f.kind = fragment_kind(counts, i);
        f.x = e.x;
        f.y = e.y;
        f.z = e.z;
        if (f.kind == FRAGMENT_FIREBALL) {
            f.vx = f.vz = 0;
            f.vy = climb;
        } else {
            const int32_t a = game_random() & 0x7FF;
            // A circle has 2048 steps, so 0 to 511 stays just short of a quarter turn, where the
            // sine is not negative.
            const int32_t elevation = game_random() & 0x1FF;  // always upward
            f.vx = static_cast<int8_t>(((sine_of(a) >> 10) * cosine_of(elevation)) >> 16);
            f.vz = static_cast<int8_t>(((cosine_of(a) >> 10) * cosine_of(elevation)) >> 16);
            f.vy = static_cast<int8_t>(sine_of(elevation) >> 10);
        }
        f.rate_a = static_cast<uint8_t>(game_random() & 15);
        f.rate_b = static_cast<uint8_t>(game_random() & 31);
        // Each fragment goes in front of the chain held in e.value, so the last one thrown is
        // updated first.
        f.next = e.value;
        e.value = index;
    }
}

void start_particle(SimpleThing& e, uint8_t phwoar) {
    const uint16_t index = allocate_particle();
    if (index == 0) return;
    Particle& p = particles[index];
    p.x = e.x;
    p.y = e.y;
    p.z = e.z;
    p.vx = p.vy = p.vz = 0;
    p.phwoar_type = phwoar;
    p.next = 0;
    p.frame_fraction = 0;
    // setup_particle picks the look by phwoar_type, so the type must be set before this call.
    setup_particle(p);
    e.value2 = index;
}

}  // namespace

// Makes nothing when the point is off the map, either pool is empty or the type is unknown. A
// composite type takes no thing of its own: each part comes back through here and is checked
// again, so later parts can be missing if a pool runs out on the way.
void create_explosion_owned(int32_t x, int32_t y, int32_t z, uint16_t type, int16_t owner,
                            int32_t depth) {
    if (x < 0 || x > 0x7FFFFF || z < 0 || z > 0x7FFFFF) return;
    if (free_particle_head == 0 || free_fragment_head == 0) return;
    const ExplosionType* t = explosion_type(type);
    if (t == nullptr) return;
    if (t->parts[0] != 0) {
        for (uint8_t part : t->parts)
            if (part != 0) create_explosion_owned(x, y, z, part, owner, depth + 1);
        make_flash(x, y, z, t->flash);
        return;
    }
    const int16_t index = take_simple_thing(THING_TYPE_EXPLOSION, x, y, z);
    if (index == 0) return;
    SimpleThing& e = *simple_thing_at(index);
    e.owner = static_cast<uint16_t>(owner);
    e.state = t->flash_counter;
    // Drawn only once a thing has been obtained, so a failed creation leaves the random sequence
    // untouched.
    Counts counts = draw_counts(t->counts);
    if (t->fireball_climb != 0) {
        make_flash(x, y, z, t->flash);
        counts.fireballs = 1;
    }
    // Both chains must start empty, because throw_fragments links its first fragment to whatever
    // e.value holds, and value2 stays 0 when no particle is started.
    e.value = 0;
    e.value2 = 0;
    throw_fragments(e, counts, t->fireball_climb);
    if (t->phwoar != 0) start_particle(e, t->phwoar);
    link_simple_thing_to_mapwho(index);
}

void create_explosion(int32_t x, int32_t y, int32_t z, uint16_t type) {
    create_explosion_owned(x, y, z, type, 0, 0);
}
