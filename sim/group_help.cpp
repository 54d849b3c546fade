// Calls for help: each group that comes to the victim's aid sends its nearest idle members, one
// after another, at the attacker.
#include "sim/group_help.h"

#include "shell/level_state.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "sim/distances.h"
#include "sim/group_members.h"
#include "sim/group_relations_sets.h"

namespace {

constexpr int32_t kAllyReach = 16000;
constexpr int32_t kFarAlly = 4096;
constexpr int32_t kMostSent = 11;
constexpr int32_t kMembersWalked = 1000;
constexpr int16_t kRescueDelay = 20;
// Destroyed, charging, selected, player agent, recoiling, persuaded, hidden, in a vehicle.
constexpr uint32_t kBusyFlags = 0x12097402u;

bool idle_state(uint16_t state) {
    return state == ST_NONE || state == ST_GOTO_POINT || state == ST_WANDER || state == ST_WAIT ||
           state == ST_AGENT_DEFENSIVE;
}

bool available(const Thing& m) {
    return m.weapon_timer <= 0 && !(m.flags & kBusyFlags) && m.TARG2 == 0 && m.help_call == 0 &&
           !(m.flags & THING_FLAG_GUARD_OFF) && idle_state(m.state);
}

struct Ally {
    Thing* member = nullptr;
    int32_t distance = 0;
};

// The nearest available member of the group within reach of the victim; ties keep the
// earlier on the list.
Ally find_nearest_ally(const Thing& victim, int32_t group) {
    Ally best;
    int32_t walked = 0;
    const int32_t vx = victim.x >> 8, vz = victim.z >> 8;
    for_each_group_member(group, [&](Thing& m) {
        if (++walked > kMembersWalked) return false;
        if (&m == &victim || m.index == victim.gotoTI || !available(m)) return true;
        const int32_t d = quick_distance((m.x >> 8) - vx, (m.z >> 8) - vz);
        if (d < kAllyReach && (best.member == nullptr || d < best.distance)) best = {&m, d};
        return true;
    });
    return best;
}

void send_to_help(Thing& m, Thing& victim, Thing& attacker) {
    m.state = ST_INIT_SAVE_VICTIM;
    m.think_timer = kRescueDelay;
    m.gotoTI = attacker.index;
    m.PTARG = static_cast<uint32_t>(attacker.index);
    m.flags |= THING_FLAG_HELPING;
    m.leader = victim.index;
    victim.flags |= THING_FLAG_HELPED;
}

}  // namespace

int32_t call_for_help(Thing* victim, Thing* attacker) {
    if (victim == nullptr || attacker == nullptr) return 0;
    const Group& own = groups[group_number(*victim)];
    int32_t sent = 0;
    for (const uint8_t ally : own.aid_groups) {
        if (ally == 0) break;
        for (Ally a = find_nearest_ally(*victim, ally); a.member != nullptr;
             a = find_nearest_ally(*victim, ally)) {
            send_to_help(*a.member, *victim, *attacker);
            if (a.distance >= kFarAlly || ++sent == kMostSent) return 1;
        }
    }
    return 0;
}
