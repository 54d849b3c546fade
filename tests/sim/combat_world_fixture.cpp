/*
 * Builds the tables and clean state that the fighting tests run on, and makes the people who
 * fight. SetUp points the global animation tables at vectors owned by the fixture, and TearDown
 * takes them away again. The people come from add_fighter, and make_agent then ties one to player
 * 0.
 */
#include "tests/sim/combat_world_fixture.h"

#include <cstring>

#include "shell/animation_tables.h"
#include "shell/level_state.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "sim/group_counts.h"
#include "sim/person_actions.h"
#include "sim/person_frames.h"
#include "sim/person_stats.h"
#include "sim/sim_hooks.h"

// Static because the sound hook is a lambda without captures and cannot reach the fixture object;
// SetUp therefore empties it for each test.
std::vector<uint16_t> CombatWorldTest::played;

namespace {

constexpr uint32_t kAnimations = 400;
constexpr uint32_t kFramesPerAnimation = 3;

}  // namespace

void CombatWorldTest::SetUp() {
    SimWorldTest::SetUp();
    // Animation n starts at frame 3n and runs 3n, 3n + 1, 3n + 2 (the last), then 3n again.
    starts_.resize(kAnimations);
    frames_.assign(size_t{kAnimations} * kFramesPerAnimation * 8, 0);
    for (uint32_t n = 0; n < kAnimations; ++n) {
        starts_[n] = static_cast<uint16_t>(kFramesPerAnimation * n);
        for (uint32_t f = 0; f < kFramesPerAnimation; ++f) {
            const uint32_t frame = kFramesPerAnimation * n + f;
            const bool last = f + 1 == kFramesPerAnimation;
            // Animation 2, for example, has frames 6, 7 and 8, whose next frames are 7, 8 and 6;
            // only frame 8 carries the flag.
            const auto next = static_cast<uint16_t>(last ? kFramesPerAnimation * n : frame + 1);
            const uint16_t flags = last ? 1 : 0;
            std::memcpy(&frames_[frame * 8 + 4], &flags, 2);
            std::memcpy(&frames_[frame * 8 + 6], &next, 2);
        }
    }
    anim_starts = starts_.data();
    anim_starts_end = starts_.data() + starts_.size();
    anim_frames = frames_.data();
    anim_frames_end = frames_.data() + frames_.size();
    std::memset(players, 0, sizeof players);
    std::memset(groups, 0, sizeof groups);
    std::memset(group_counts, 0, sizeof group_counts);
    local_player = 0;
    agent_count = 4;
    level_number = 1;
    played.clear();
    sim_hooks.play_sound_at = [](int32_t, uint16_t sample, uint8_t, uint8_t, uint16_t, uint8_t,
                                 uint8_t) { played.push_back(sample); };
}

void CombatWorldTest::TearDown() {
    // The vectors die with the fixture, so the globals must not go on pointing into them.
    anim_starts = anim_starts_end = nullptr;
    anim_frames = anim_frames_end = nullptr;
    SimWorldTest::TearDown();
}

Thing* CombatWorldTest::add_fighter(int32_t x, int32_t z, uint8_t kind, uint8_t group,
                                    uint32_t weapons, uint8_t weapon) {
    Thing* p = add_person(x, z, kind);
    p->home_group = p->effective_group = group;
    p->weapons = weapons;
    set_person_stats(p, kind);
    p->current_weapon = weapon;
    start_person_anim(p, get_weapon_anim_kind(p, 0));
    // Set after the animation has started, so that 48 stands whatever the start left in these
    // fields.
    p->frame_timer = p->frame_period = 48;
    p->speed = get_person_speed(p);
    return p;
}

// The link goes both ways: the person holds its slot and the slot holds the person's index. The
// slot is not checked against the size of the array.
void CombatWorldTest::make_agent(Thing* p, int slot) {
    p->flags |= THING_FLAG_PLAYER_AGENT;
    p->comcur = static_cast<uint16_t>(slot);
    players[0].agents[slot] = p->index;
}
