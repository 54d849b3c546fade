// Laser beams and electric bolts: they live for their charge in turns, sparking at their end.
#include "shell/mapwho.h"
#include "shell/thing_pools.h"
#include "sim/projectile_fields.h"
#include "sim/projectiles.h"

namespace pf = projectile_fields;

namespace {

constexpr int16_t kBoltSparkColour = 4;

// One turn of a beam's life: false once it has ended and its record is free.
bool beam_lives_on(Thing& beam) {
    if (--beam.frame_timer > 0) return true;
    unlink_thing_from_mapwho(&beam);
    free_thing(beam.index);
    return false;
}

}  // namespace

void update_beam(Thing* beam) {
    if (beam_lives_on(*beam)) spawn_spark(beam->vx, beam->vy, beam->vz);
}

void update_electric_bolt(Thing* bolt) {
    if (!beam_lives_on(*bolt)) return;
    if (const int16_t s = spawn_spark(bolt->vx, bolt->vy, bolt->vz); s != 0)
        pf::set_word(*simple_thing_at(s), pf::kSparkColour, kBoltSparkColour);
}
