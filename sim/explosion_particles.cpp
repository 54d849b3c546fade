// How each phwoar type of particle looks and moves, and the patterns in which a particle
// throws out its children.
#include <array>
#include <initializer_list>

#include "shell/animation_tables.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "shell/thing_records.h"
#include "sim/effect_detail.h"
#include "sim/effect_numbers.h"
#include "sim/explosions.h"

namespace {

constexpr uint8_t kNoSpawnTimer = 255;

struct PhwoarType {
    bool known = false;
    uint8_t spawn = 0;
    uint8_t timer = kNoSpawnTimer;  // or the base of a random timer
    uint8_t timer_mask = 0;         // non-zero: timer + (second draw & mask)
    int8_t frames = 0;
    uint8_t motion = 0;  // the base; one draw & 3 is added
};

struct PhwoarRow {
    std::initializer_list<uint8_t> types;
    PhwoarType look;
};

constexpr PhwoarType no_spawn(int8_t frames, uint8_t motion) {
    return {true, 0, kNoSpawnTimer, 0, frames, motion};
}
constexpr PhwoarType spawns(uint8_t spawn, uint8_t timer, int8_t frames, uint8_t motion,
                            uint8_t timer_mask = 0) {
    return {true, spawn, timer, timer_mask, frames, motion};
}

constexpr std::array<PhwoarType, 256> build_phwoar_table() {
    const PhwoarRow rows[] = {
        {{49, 59, 69, 149, 189}, no_spawn(14, 0x75)},
        {{50}, spawns(0xD6, 3, 14, 0x35, 7)},
        {{51}, spawns(0x35, 0, 14, 0x07)},
        {{52, 119, 139, 159, 179}, no_spawn(14, 0x65)},
        {{53, 120}, spawns(0x23, 0, 14, 0x07)},
        {{60}, spawns(0xD9, 3, 14, 0x25, 3)},
        {{61, 71}, spawns(0x39, 0, 14, 0x07)},
        {{63}, no_spawn(14, 0x57)},
        {{64, 130}, spawns(0x26, 0, 14, 0x07)},
        {{70}, spawns(0xD8, 3, 14, 0x25, 3)},
        {{72}, no_spawn(14, 0x55)},
        {{73}, spawns(0x24, 0, 14, 0x05)},
        {{82}, no_spawn(14, 0x47)},
        {{83, 85, 87}, no_spawn(14, 0x25)},
        {{84, 90}, spawns(0x03, 0, 14, 0x0B)},
        {{86}, spawns(0x03, 1, 14, 0x0B)},
        {{88}, spawns(0x03, 2, 14, 0x0B)},
        {{89, 96}, no_spawn(14, 0x77)},
        {{94}, no_spawn(14, 0x17)},
        {{95}, spawns(0x07, 12, 14, 0x03)},
        {{97}, spawns(0x23, 12, 14, 0x03)},
        {{98}, no_spawn(14, 0x73)},
        {{99, 140}, spawns(0x25, 0, 14, 0x07)},
        {{100}, no_spawn(4, 0x45)},
        {{101}, no_spawn(7, 0x75)},
        {{103}, no_spawn(7, 0x25)},
        {{104}, spawns(0x04, 0, 7, 0x0B)},
        {{105}, no_spawn(7, 0x15)},
        {{106}, spawns(0x09, 0, 7, 0x0B)},
        {{110}, no_spawn(7, 0x35)},
        {{111}, spawns(0x23, 0, 7, 0x07)},
        {{113}, no_spawn(1, 0x11)},
        {{114}, spawns(0x05, 0, 1, 0x01)},
        {{129, 169}, no_spawn(14, 0x45)},
        {{150}, spawns(0x28, 0, 14, 0x07)},
        {{160}, spawns(0x13, 0, 14, 0x07)},
        {{170}, spawns(0x16, 0, 14, 0x07)},
        {{180}, spawns(0x15, 0, 14, 0x07)},
        {{190}, spawns(0x18, 0, 14, 0x07)},
    };
    std::array<PhwoarType, 256> table{};
    for (const PhwoarRow& row : rows)
        for (uint8_t type : row.types) table[type] = row.look;
    return table;
}

constexpr std::array<PhwoarType, 256> kPhwoarTypes = build_phwoar_table();

// The animation whose first frame a particle of the type starts from.
uint32_t phwoar_animation(uint8_t type) {
    if (type == 100) return kRisingFireballAnimation;
    if (type >= 101 && type <= 111) return kSmokeAnimation;
    if (type == 113 || type == 114) return kRubbleSmokeAnimation;
    return kFireballAnimation;
}

struct Velocity {
    int8_t x, y, z;
};

// The velocity of a child heading a at elevation e, as the globe patterns give it: the sine
// of e for its upward speed, and the cosine of e for its spread.
Velocity globe_velocity(int32_t a, int32_t cosine_e, int8_t up) {
    return {byte_velocity(((sine_of(a) >> 10) * cosine_e) >> 16), up,
            byte_velocity(((cosine_of(a) >> 10) * cosine_e) >> 16)};
}

Velocity jittered(Velocity v, uint16_t mask, int32_t centre) {
    v.x = byte_velocity(v.x + (game_random() & mask) - centre);
    v.z = byte_velocity(v.z + (game_random() & mask) - centre);
    return v;
}

// The random part of a known type's look, drawn in the order the look is set up.
struct LookDraws {
    uint8_t motion, spawn_timer;
};

inline LookDraws draw_look(const PhwoarType& look) {
    LookDraws d = {static_cast<uint8_t>(look.motion + (game_random() & 3)), look.timer};
    if (look.timer_mask != 0)
        d.spawn_timer = static_cast<uint8_t>(look.timer + (game_random() & look.timer_mask));
    return d;
}

void write_look(Particle& particle, const PhwoarType& look, LookDraws d, uint16_t frame) {
    particle.spawn = look.spawn;
    particle.frames_left = look.frames;
    particle.motion = d.motion;
    particle.spawn_timer = d.spawn_timer;
    particle.frame = frame;
}

// What every child of one spawn shares, worked out once for the spawn.
struct ChildRules {
    const PhwoarType* look = nullptr;  // none: the child keeps the look its record held
    uint16_t frame = 0;
    uint8_t type = 0;
    int32_t x = 0, y = 0, z = 0;
    int32_t shift = 0;
    Velocity add = {0, 0, 0};  // the parent's, or none; adding 0 changes nothing
};

ChildRules child_rules(const SimpleThing& explosion, const Particle& p) {
    ChildRules r;
    r.type = static_cast<uint8_t>(p.phwoar_type - 1);
    if (kPhwoarTypes[r.type].known) {
        r.look = &kPhwoarTypes[r.type];
        r.frame = anim_start(phwoar_animation(r.type));
    }
    const bool from_parent = p.spawn & kSpawnFromParent;
    r.x = from_parent ? p.x : explosion.x;
    r.y = from_parent ? p.y : explosion.y;
    r.z = from_parent ? p.z : explosion.z;
    r.shift = (p.spawn >> 2) & 3;
    if (p.spawn & kSpawnAddsVelocity) r.add = {p.vx, p.vy, p.vz};
    return r;
}

// 2048 / n for every width a ring of a globe can have: next to the few children of a ring,
// the division is slow.
constexpr std::array<int16_t, 257> kHeadingSteps = [] {
    std::array<int16_t, 257> steps{};
    for (int32_t n = 1; n < 257; ++n) steps[n] = static_cast<int16_t>(2048 / n);
    return steps;
}();

int32_t heading_step(int32_t across) {
    return across > 0 && across < 257 ? kHeadingSteps[across] : 2048 / across;
}

class ChildSpawner {
  public:
    ChildSpawner(const SimpleThing& explosion, uint16_t parent, uint16_t* link)
        : rules_(child_rules(explosion, particles[parent])), link_(link), linked_(*link) {}

    // A child record linked in at the parent's slot, or 0 when the pool is empty.
    uint16_t take() {
        const uint16_t child = allocate_particle();
        if (child == 0) {
            // Nothing is freed while children are made: no later child will find room, and
            // a child not made draws no random numbers, so the pattern may stop here.
            exhausted_ = true;
            return 0;
        }
        particles[child].next = linked_;
        *link_ = child;
        linked_ = child;
        if (first_ == 0) first_ = child;
        return child;
    }

    // The word that names the parent: the first child made stands right in front of it.
    uint16_t* parent_link() const { return first_ != 0 ? &particles[first_].next : link_; }

    // Everything is read and drawn before the record is written, so that the writes do not
    // make the compiler fetch the rules and the seed again.
    void finish(uint16_t child, Velocity v) const {
        const ChildRules r = rules_;
        const LookDraws d = r.look != nullptr ? draw_look(*r.look) : LookDraws{};
        Particle& c = particles[child];
        c.phwoar_type = r.type;
        if (r.look != nullptr) write_look(c, *r.look, d, r.frame);
        c.x = r.x;
        c.y = r.y;
        c.z = r.z;
        c.vx = byte_velocity((v.x >> r.shift) + r.add.x);
        c.vy = byte_velocity((v.y >> r.shift) + r.add.y);
        c.vz = byte_velocity((v.z >> r.shift) + r.add.z);
        c.frame_fraction = 0;
    }

    void ring(const RingPreset& preset) {
        int32_t a = 0;
        for (int32_t k = 0; k < preset.count && !exhausted_; ++k) {
            const uint16_t child = take();
            if (child == 0) continue;
            const Velocity v = {byte_velocity(sine_of(a) >> 10), 0,
                                byte_velocity(cosine_of(a) >> 10)};
            finish(child, jittered(v, 7, 3));
            a += preset.angle_step;
        }
    }

    // Domes advance the heading only past children that were made; spheres past every
    // position, and above the equator they also throw a mirrored child downward.
    void globe(const GlobePreset& preset, bool sphere) {
        for (int32_t ring = 0; ring < preset.rings && !exhausted_; ++ring) {
            const int32_t e = ring * preset.elevation_step;
            const int32_t cosine_e = cosine_of(e);
            const int8_t up = byte_velocity(sine_of(e) >> 10);
            const int8_t down = byte_velocity(-sine_of(e) >> 10);
            const int32_t across = ((preset.width * cosine_e) >> 16) + 1;
            const int32_t step = heading_step(across);
            int32_t a = 0;
            for (int32_t k = 0; k < across && !exhausted_; ++k) {
                const bool made = globe_child(globe_velocity(a, cosine_e, up));
                if (sphere && e != 0) globe_child(globe_velocity(a, cosine_e, down));
                if (made || sphere) a += step;
            }
        }
    }

    void burst(int32_t preset) {
        for (int32_t k = 0; k < 2 * preset + 1 && !exhausted_; ++k) {
            const uint16_t child = take();
            if (child == 0) continue;
            const int32_t a = game_random() & 0x7FF;
            const int32_t e = game_random() & 0x3F;
            finish(child, globe_velocity(a, cosine_of(e), byte_velocity(sine_of(e) >> 10)));
        }
    }

  private:
    bool globe_child(Velocity v) {
        const uint16_t child = take();
        if (child == 0) return false;
        finish(child, jittered(v, 15, 7));
        return true;
    }

    const ChildRules rules_;
    uint16_t* link_;
    uint16_t linked_;  // what *link_ holds, kept here so that it is not read back
    uint16_t first_ = 0;
    bool exhausted_ = false;
};

}  // namespace

void setup_particle(Particle& particle) {
    const PhwoarType& look = kPhwoarTypes[particle.phwoar_type];
    if (!look.known) return;  // "bad phwoar type": the particle stays as it was
    write_look(particle, look, draw_look(look), anim_start(phwoar_animation(particle.phwoar_type)));
}

uint16_t* spawn_particle_children(const SimpleThing& explosion, uint16_t parent, uint16_t* link) {
    ChildSpawner spawner(explosion, parent, link);
    const uint8_t spawn = particles[parent].spawn;
    const int32_t preset = spawn & 3;
    const EffectDetail& detail = effect_detail();
    switch ((spawn >> 4) & 3) {
        case SPAWN_RING:
            spawner.ring(detail.rings[preset]);
            break;
        case SPAWN_SPHERE:
            spawner.globe(detail.globes[preset], true);
            break;
        case SPAWN_DOME:
            spawner.globe(detail.globes[preset], false);
            break;
        default:
            spawner.burst(preset);
            break;
    }
    particles[parent].spawn_timer = kNoSpawnTimer;
    return spawner.parent_link();
}
