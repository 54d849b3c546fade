// The death animation and the body that lies afterwards.
#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/anim_frames.h"
#include "sim/group_counts.h"
#include "sim/person_animations.h"
#include "sim/person_death.h"
#include "sim/person_frames.h"
#include "sim/person_injury.h"
#include "sim/persuasion.h"
#include "sim/sim_hooks.h"

namespace {

constexpr int16_t kBodyRadius = 40;
constexpr uint8_t kFadingBody = 26;
constexpr uint8_t kBringBackPlayers = 0x04;

// A frame the tables do not hold ends its animation, so that every death ends.
bool ends_animation(uint16_t frame) {
    return !anim_frame_exists(frame) || is_last_anim_frame(frame);
}

// Moves the person from the living to the lost of its home group; living stops at zero, while lost
// rises regardless.
void finish_dying(Thing* p) {
    p->state = ST_DEAD;
    if (GroupCount* g = group_count_of(p->home_group)) {
        if (g->living) --g->living;
        ++g->lost;
    }
    if (p->flags & THING_FLAG_PERSUADED) {
        release_follower(p);
        p->flags &= ~THING_FLAG_PERSUADED;
    }
    p->think_timer = 50;
    if (p->anim_kind == kOrdinaryDeath) p->flags |= THING_FLAG_HIDDEN;
    // Comes last because the lying animation replaces the blast death whose kind is tested here.
    if (p->anim_kind == kBlastDeath) start_person_anim(p, kLyingAnimKind);
}

}  // namespace

void dying_turn(Thing* p) {
    p->radius = kBodyRadius;
    // A frame holds while the timer is zero or more. With 2 left and a game speed of 5 it falls to
    // -3, the frame steps, and the timer starts again from the full period; the 3 too many are
    // dropped.
    p->frame_timer = static_cast<int16_t>(p->frame_timer - game_speed);
    if (p->frame_timer >= 0) return;
    p->frame_timer = p->frame_period;
    // The next frame is tested before it is stored, so a frame missing from the tables never
    // reaches p->frame.
    const uint16_t next = next_anim_frame(p->frame);
    if (ends_animation(next)) {
        finish_dying(p);
        return;
    }
    p->frame = next;
}

void dead_turn(Thing* p) {
    if (p->sub_state == kFadingBody) {
        p->radius = kBodyRadius;
        advance_person_frame(p);
        if (ends_animation(p->frame)) {
            p->sub_state = 0;
            p->flags |= THING_FLAG_HIDDEN;
        }
    }
    if (!network_game || !(network_options & kBringBackPlayers)) return;
    if (!(p->flags & THING_FLAG_SQUAD_MEMBER)) return;
    // Cleared before the search, so that later turns of the same body do not ask again. The
    // request is made when the body is a player's agent in slot 0.
    p->flags &= ~THING_FLAG_SQUAD_MEMBER;
    for (int player = 0; player < kMaxPlayers; ++player) {
        if ((active_players & (1u << player)) && players[player].agents[0] == p->index)
            sim_hooks.create_player_agents(static_cast<uint8_t>(player));
    }
}
