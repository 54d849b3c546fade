// How each phwoar type of particle looks and moves, and the patterns in which a particle
// throws out its children.
#include <array>
#include <initializer_list>

#include "shell/services/animation_tables.h"
#include "shell/services/random.h"
#include "shell/services/sine_table.h"
#include "shell/services/thing_records.h"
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
    if (type == 100) return 905;
    if (type >= 101 && type <= 111) return 908;
    if (type == 113 || type == 114) return 925;
    return 900;
}

// The velocity of a child heading a at elevation e, as the globe patterns give it.
void set_globe_velocity(Particle& p, int32_t a, int32_t e, bool mirrored) {
    p.vx = byte_velocity(((sine_of(a) >> 10) * cosine_of(e)) >> 16);
    p.vz = byte_velocity(((cosine_of(a) >> 10) * cosine_of(e)) >> 16);
    p.vy = byte_velocity((mirrored ? -sine_of(e) : sine_of(e)) >> 10);
}

void add_jitter(Particle& p, uint16_t mask, int32_t centre) {
    p.vx = byte_velocity(p.vx + (game_random() & mask) - centre);
    p.vz = byte_velocity(p.vz + (game_random() & mask) - centre);
}

// A known type's look, with the first frame the caller has already looked up.
void apply_look(Particle& particle, const PhwoarType& look, uint16_t frame) {
    particle.spawn = look.spawn;
    particle.frames_left = look.frames;
    particle.motion = static_cast<uint8_t>(look.motion + (game_random() & 3));
    particle.spawn_timer = look.timer;
    if (look.timer_mask != 0)
        particle.spawn_timer = static_cast<uint8_t>(look.timer + (game_random() & look.timer_mask));
    particle.frame = frame;
}

// Every child of one spawn has the same type, starting point and velocity rules: they are
// worked out once, not for each child.
class ChildSpawner {
  public:
    ChildSpawner(const SimpleThing& explosion, uint16_t parent, uint16_t* link) : link_(link) {
        const Particle& p = particles[parent];
        type_ = static_cast<uint8_t>(p.phwoar_type - 1);
        if (kPhwoarTypes[type_].known) {
            look_ = &kPhwoarTypes[type_];
            frame_ = anim_start(phwoar_animation(type_));
        }
        const bool from_parent = p.spawn & kSpawnFromParent;
        x_ = from_parent ? p.x : explosion.x;
        y_ = from_parent ? p.y : explosion.y;
        z_ = from_parent ? p.z : explosion.z;
        shift_ = (p.spawn >> 2) & 3;
        if (p.spawn & kSpawnAddsVelocity) {
            add_vx_ = p.vx;
            add_vy_ = p.vy;
            add_vz_ = p.vz;
        }
    }

    // A child record linked in at the parent's slot, or 0 when the pool is empty.
    uint16_t take() {
        const uint16_t child = allocate_particle();
        if (child == 0) {
            // Nothing is freed while children are made: no later child will find room, and
            // a child not made draws no random numbers, so the pattern may stop here.
            exhausted_ = true;
            return 0;
        }
        particles[child].next = *link_;
        *link_ = child;
        if (first_ == 0) first_ = child;
        return child;
    }

    // The word that names the parent: the first child made stands right in front of it.
    uint16_t* parent_link() const { return first_ != 0 ? &particles[first_].next : link_; }

    // What every child gets once its velocity is set. A type without an entry leaves the
    // child's look as the record held it. Adding a parent's velocity of 0 changes nothing.
    void finish(Particle& c) const {
        c.phwoar_type = type_;
        if (look_ != nullptr) apply_look(c, *look_, frame_);
        c.x = x_;
        c.y = y_;
        c.z = z_;
        c.vx = byte_velocity((c.vx >> shift_) + add_vx_);
        c.vy = byte_velocity((c.vy >> shift_) + add_vy_);
        c.vz = byte_velocity((c.vz >> shift_) + add_vz_);
        c.frame_fraction = 0;
    }

    void ring(const RingPreset& preset) {
        int32_t a = 0;
        for (int32_t k = 0; k < preset.count && !exhausted_; ++k) {
            const uint16_t child = take();
            if (child == 0) continue;
            Particle& c = particles[child];
            c.vx = byte_velocity(sine_of(a) >> 10);
            c.vz = byte_velocity(cosine_of(a) >> 10);
            c.vy = 0;
            add_jitter(c, 7, 3);
            finish(c);
            a += preset.angle_step;
        }
    }

    // Domes advance the heading only past children that were made; spheres past every
    // position, and above the equator they also throw a mirrored child downward.
    void globe(const GlobePreset& preset, bool sphere) {
        for (int32_t ring = 0; ring < preset.rings && !exhausted_; ++ring) {
            const int32_t e = ring * preset.elevation_step;
            const Latitude latitude = {cosine_of(e), byte_velocity(sine_of(e) >> 10),
                                       byte_velocity(-sine_of(e) >> 10)};
            const int32_t across = ((preset.width * latitude.cosine) >> 16) + 1;
            const int32_t step = 2048 / across;
            int32_t a = 0;
            for (int32_t k = 0; k < across && !exhausted_; ++k) {
                const bool made = globe_child(a, latitude, latitude.up);
                if (sphere && e != 0) globe_child(a, latitude, latitude.down);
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
            set_globe_velocity(particles[child], a, e, false);
            finish(particles[child]);
        }
    }

  private:
    // One ring of a globe: the cosine of its elevation and the upward speed of its children
    // above and below the equator.
    struct Latitude {
        int32_t cosine;
        int8_t up, down;
    };

    bool globe_child(int32_t a, const Latitude& latitude, int8_t vy) {
        const uint16_t child = take();
        if (child == 0) return false;
        Particle& c = particles[child];
        c.vx = byte_velocity(((sine_of(a) >> 10) * latitude.cosine) >> 16);
        c.vz = byte_velocity(((cosine_of(a) >> 10) * latitude.cosine) >> 16);
        c.vy = vy;
        add_jitter(c, 15, 7);
        finish(c);
        return true;
    }

    uint16_t* link_;
    const PhwoarType* look_ = nullptr;
    uint16_t frame_ = 0;
    uint8_t type_ = 0;
    int32_t x_ = 0, y_ = 0, z_ = 0;
    int32_t shift_ = 0;
    int8_t add_vx_ = 0, add_vy_ = 0, add_vz_ = 0;
    uint16_t first_ = 0;
    bool exhausted_ = false;
};

}  // namespace

void setup_particle(Particle& particle) {
    const PhwoarType& look = kPhwoarTypes[particle.phwoar_type];
    if (!look.known) return;  // "bad phwoar type": the particle stays as it was
    apply_look(particle, look, anim_start(phwoar_animation(particle.phwoar_type)));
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
