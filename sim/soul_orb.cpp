// The soul gun's orb: it circles up over its victim, then homes in on the shooter and heals it.
#include "shell/frame_state.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/sine_table.h"
#include "shell/square_root_angle.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/person_death.h"
#include "sim/person_weapon_use.h"
#include "sim/sim_hooks.h"

namespace {

constexpr int16_t kRiseTurns = 15;
constexpr int16_t kOrbPeriod = 50;
constexpr int32_t kLanding = 128;
constexpr int16_t kOrbHealing = 256;
constexpr uint16_t kHealSample = 55;

// The index is checked before the lookup, so 0 or a stray source is simply not a live person.
bool is_live_person(int32_t index) {
    if (!is_thing_index(index)) return false;
    const Thing* t = thing_at(index);
    return t->type == THING_TYPE_PERSON && !(t->flags & THING_FLAG_DESTROYED) &&
           t->state != ST_DEAD && t->state != ST_DIEING;
}

void remove_orb(SimpleThing* orb) {
    unlink_from_mapwho(orb->index);
    free_simple_thing(orb->index);
}

void place(SimpleThing* orb, int32_t x, int32_t y, int32_t z) {
    move_simple_thing(orb, x, y, z);
}

// The angle moves 32 of 2048 a turn, and b trails it by 128, or four turns. Half the difference
// between the two circle points is added to the position, which bends the path into an arc.
void rise(SimpleThing* orb) {
    const int32_t a = static_cast<int32_t>((game_turn * 32) & 2047);
    const int32_t b = (a + 1920) & 2047;
    const int32_t x = orb->x + (sine_of(a) - sine_of(b)) / 2;
    const int32_t z = orb->z + (cosine_of(a) - cosine_of(b)) / 2;
    const int32_t y = orb->y + static_cast<int16_t>(orb->value2);
    // value2 is the climb speed while rising. It starts at 0 and gains 512 a turn, so the climbs
    // are 0, 512, 1024 and so on.
    orb->value2 = static_cast<uint16_t>(orb->value2 + 512);
    // The old timer value is tested, so a start of 15 gives 16 rising turns. The timer then goes
    // back to 0 because home_in counts up with it.
    if (orb->frame_timer-- == 0) {
        orb->state = 1;
        orb->frame_timer = 0;
    }
    place(orb, x, y, z);
}

// A recoil already playing is left to run, but the healing is given either way.
void heal(Thing* t, int32_t dx, int32_t dy, int32_t dz) {
    if (!(t->flags2 & THING_FLAG2_HIT_ANIM)) start_hit_recoil(t, dx, dy, dz, 1);
    // Healing may go up to twice max_health: with a maximum of 1000, health 1900 plus 256 is cut
    // to 2000.
    const int32_t most = 2 * t->max_health;
    const int32_t health = t->health + kOrbHealing;
    t->health = static_cast<int16_t>(health > most ? (most > 32767 ? 32767 : most) : health);
    sim_hooks.play_sound_at(t->index, kHealSample, 127, 64, 100, 1, 1);
}

void home_in(SimpleThing* orb) {
    // An orb whose person is gone has nowhere to fly.
    if (!is_live_person(orb->source)) {
        remove_orb(orb);
        return;
    }
    Thing* t = thing_at(orb->source);
    ++orb->frame_timer;
    const int32_t dx = (t->x - orb->x) >> 8, dy = (t->y - orb->y) >> 8, dz = (t->z - orb->z) >> 8;
    const int64_t squared = int64_t{dx} * dx + int64_t{dy} * dy + int64_t{dz} * dz;
    // The square root takes 32 bits, so a larger sum is capped instead of wrapping to a short
    // distance.
    const uint32_t root =
        compute_square_root(static_cast<uint32_t>(squared > 0xFFFFFFFF ? 0xFFFFFFFF : squared));
    // At zero distance 1 is used, which keeps the divisions below valid.
    const int32_t d = root == 0 ? 1 : static_cast<int32_t>(root);
    // A direction of length about 256, so multiplying it by a step in map units gives world units.
    const int32_t ux = dx * 256 / d, uy = dy * 256 / d, uz = dz * 256 / d;
    orb->value = static_cast<uint16_t>(ux);
    orb->value2 = static_cast<uint16_t>(uy);
    orb->age = static_cast<uint16_t>(uz);
    // The orb speeds up by 4 map units a turn: 4 on the first homing turn, 40 on the tenth.
    const int32_t step = orb->frame_timer * 4;
    // It lands once within reach or once its step would carry it past the person.
    if (d < kLanding || step >= d) {
        heal(t, ux, uy, uz);
        remove_orb(orb);
        return;
    }
    place(orb, orb->x + step * ux, orb->y + step * uy, orb->z + step * uz);
}

}  // namespace

// With no free SimpleThing nothing happens, and the victim is not marked as orbed. The orb starts
// at the victim, but its source is the shooter, whom home_in later flies to and heals.
void launch_soul_orb(Thing* victim, Thing* shooter) {
    const int16_t index = allocate_simple_thing();
    if (index == 0) return;
    victim->flags2 |= THING_FLAG2_ORBED;
    SimpleThing* orb = simple_thing_at(index);
    orb->type = THING_TYPE_HOMING_ORB;
    orb->state = 0;
    orb->x = victim->x;
    orb->y = victim->y;
    orb->z = victim->z;
    orb->value = orb->value2 = orb->age = 0;
    orb->source = shooter->index;
    orb->frame_timer = kRiseTurns;
    orb->frame_period = kOrbPeriod;
    // Linked last, once the position that decides its place in the mapwho is set.
    link_simple_thing_to_mapwho(index);
}

// State 0 rises and any other state homes in; rise makes the switch itself. Homing may free the
// orb, so callers must not use it after this call.
void update_homing_orb(SimpleThing* orb) {
    if (orb->state == 0) {
        rise(orb);
    } else {
        home_in(orb);
    }
}
