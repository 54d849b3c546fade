// A burning person runs about, turning now and then, until the fire kills it.
#include "shell/frame_state.h"
#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "sim/person_death.h"
#include "sim/person_frames.h"
#include "sim/person_injury.h"
#include "sim/person_injury_sounds.h"
#include "sim/person_moves.h"
#include "sim/sim_hooks.h"
#include "sim/world_samples.h"

namespace {

constexpr uint8_t kGlow = 32;
constexpr uint8_t kLongestBurn = 94;
constexpr uint8_t kBurningDeath = 18;
// A civilian's fire goes down one turn in four.
constexpr uint8_t kCivilianBurn[4] = {0, 0, 1, 0};

void burn_down(Thing* p) {
    if (p->effect_timer > kLongestBurn + 1) p->effect_timer = kLongestBurn;
    const uint8_t loss =
        (p->flags & THING_FLAG_PLAYER_AGENT) ? 1 : kCivilianBurn[game_random() & 3];
    p->effect_timer = static_cast<uint8_t>(p->effect_timer > loss ? p->effect_timer - loss : 0);
}

// Runs on in the facing; now and then turns an eighth one way or the other.
void run_about(Thing* p) {
    set_step_from_facing(p);
    if (move_person(p) != 0) p->think_timer = -1;
    if (p->flags & THING_FLAG_DESTROYED) return;
    advance_person_frame(p);
    if (p->think_timer-- >= 0) return;
    p->think_timer = static_cast<int16_t>(p->think_period + (game_random() & 7));
    const int step = (p->think_timer & 1) ? 1 : 7;
    p->facing = static_cast<uint8_t>((p->facing + step) & 7);
    p->frame = first_frame_facing(*p, p->facing);
}

}  // namespace

void burning_turn(Thing* p) {
    p->glow = kGlow;
    sim_hooks.add_view_light(static_cast<int16_t>(p->x >> 8), static_cast<int16_t>(p->z >> 8),
                             game_random() & 15);
    if (((game_turn + static_cast<uint32_t>(p->index)) & 15) == 0) scream(p);
    burn_down(p);
    if (p->effect_timer == 0) {
        sim_hooks.stop_sample(p->index, kFireSound);
        kill_person(p, kBurningDeath);
        return;
    }
    run_about(p);
}
