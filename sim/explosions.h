// Explosions and the two effect pools they draw from. An explosion is a SimpleThing of type 50
// that owns a chain of flying fragments (`value`, 0 = none) and a chain of animated fireball
// and smoke particles (`value2`); its state word is its flash counter and `owner` the Thing
// it is credited to. It lives while either chain holds a record.
#pragma once

#include <cstddef>
#include <cstdint>

struct SimpleThing;

#pragma pack(push, 1)
struct Fragment {
    int32_t x, y, z;         // world units
    int8_t vx, vy, vz;       // a turn moves x and z by v x 256, y by vy x 32
    uint8_t spin_a, spin_b;  // 256 steps to a turn
    uint8_t rate_a, rate_b;  // added to the spins every turn
    uint8_t kind;            // FragmentKind
    uint16_t screen_point;   // the 3D view's
    uint16_t next;           // the explosion's chain, or the free list; 0 ends
};

struct Particle {
    int32_t x, y, z;      // world units
    int8_t vx, vy, vz;    // a turn moves x and z by v x 1024, y by vy x 128
    uint8_t phwoar_type;  // its children take this less one
    uint8_t spawn;        // preset (bits 0-1), shift (2-3), pattern (4-5), kSpawn... bits
    uint8_t spawn_timer;  // spawns when the low six bits are 0; 255 = not in its life
    int8_t frames_left;
    uint8_t motion;  // eighths of a frame a turn (bits 0-3), then the kMotion... bits
    uint16_t frame;  // into anim_frames
    uint16_t screen_point;
    uint16_t next;
    uint8_t frame_fraction;  // eighths of a frame
    uint8_t spare;
};
#pragma pack(pop)
static_assert(sizeof(Fragment) == 24);
static_assert(offsetof(Fragment, kind) == 19);
static_assert(offsetof(Fragment, next) == 22);
static_assert(sizeof(Particle) == 28);
static_assert(offsetof(Particle, phwoar_type) == 15);
static_assert(offsetof(Particle, frame) == 20);
static_assert(offsetof(Particle, next) == 24);

enum FragmentKind : uint8_t {
    FRAGMENT_PLAIN = 1,
    FRAGMENT_BURNING = 2,   // trails fire, blasts where it lands
    FRAGMENT_SMOKING = 3,   // trails smoke
    FRAGMENT_FIREBALL = 4,  // climbs, trailing fire, and bursts once it slows
};

// Spawn byte.
inline constexpr uint8_t kSpawnAddsVelocity = 0x40;
inline constexpr uint8_t kSpawnFromParent = 0x80;
enum SpawnPattern : uint8_t { SPAWN_RING = 0, SPAWN_SPHERE = 1, SPAWN_DOME = 2, SPAWN_BURST = 3 };
// Motion byte.
inline constexpr uint8_t kMotionDragEighth = 0x10;
inline constexpr uint8_t kMotionDragQuarter = 0x20;
inline constexpr uint8_t kMotionDragHalf = 0x40;
inline constexpr uint8_t kMotionGravity = 0x80;

inline constexpr int32_t kFragmentRecords = 512;   // 1 to 511 used
inline constexpr int32_t kParticleRecords = 1024;  // 1 to 1023 used

extern Fragment fragments[kFragmentRecords];
extern Particle particles[kParticleRecords];
extern uint16_t free_fragment_head;
extern uint16_t free_particle_head;

// ExplosionType values that other code names.
inline constexpr uint16_t kExplosionVehicle = 10;
inline constexpr uint16_t kExplosionLarge = 15;
inline constexpr uint16_t kExplosionSmall = 20;
inline constexpr uint16_t kExplosionSmoke = 30;
inline constexpr uint16_t kExplosionDust = 35;
inline constexpr uint16_t kExplosionFire = 40;
inline constexpr uint16_t kExplosionBlast = 45;
inline constexpr uint16_t kExplosionRubble = 65;
inline constexpr uint16_t kExplosionDevastation = 95;
inline constexpr uint16_t kExplosionGroundBurst = 100;
inline constexpr uint16_t kExplosionScenery = 115;
inline constexpr uint16_t kExplosionSmallScenery = 120;

// Empties both pools and chains their records in ascending order; at start-up and at every
// level start, which drops every live fragment and particle.
void init_explosion_pools();
// The first free record (0 when none) and back to the free list. The caller unlinks a record
// from its explosion's chain before freeing it.
uint16_t allocate_fragment();
uint16_t allocate_particle();
void free_fragment(uint16_t index);
void free_particle(uint16_t index);

// Spawn byte, spawn timer, frames left, motion byte and first frame of a particle from its
// phwoar type; a type without an entry leaves the particle as it is.
void setup_particle(Particle& particle);
// The children of a particle whose spawn timer has run out, by its spawn byte. Each is linked
// in at `*link` (the word that names the parent, in the explosion or the particle before it),
// so that they stand in front of the parent, the last made first. Returns the word that now
// names the parent (`link` itself when no child was made).
uint16_t* spawn_particle_children(const SimpleThing& explosion, uint16_t parent, uint16_t* link);

// An explosion of the ExplosionType at the world point; nothing for an x or z off the map or
// when either pool is empty. `depth` is the nesting of composite types (0 from outside).
void create_explosion_owned(int32_t x, int32_t y, int32_t z, uint16_t type, int16_t owner,
                            int32_t depth);
void create_explosion(int32_t x, int32_t y, int32_t z, uint16_t type);

// One turn of an explosion: its flash, particles and fragments.
void update_explosion(SimpleThing* explosion);

void register_explosion_world_state();
