/*
 * Works out who earns a kill and reports it through sim_hooks, keeping no count of its own. A
 * network game traces the killer back to a player agent and counts only agents as victims.
 * Otherwise a killer from the player's group adds to the tally that kill_class picks.
 */
#include "sim/damage_credit.h"

#include "shell/players.h"
#include "shell/thing_checks.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/projectiles.h"
#include "sim/sim_hooks.h"

namespace {

const Thing* agent_at(int32_t index) {
    const Thing* t = live_thing(index);
    return t != nullptr && is_person(*t) && is_player_agent(*t) ? t : nullptr;
}

// The player agent who answers for the attacker, or null.
const Thing* scoring_agent(const Thing& killer) {
    if (is_person(killer) && is_player_agent(killer)) return &killer;
    // Persuaded followers and sentry guns both name the responsible agent in leader; agent_at
    // yields null if that is no longer a live player agent.
    if (killer.flags & THING_FLAG_PERSUADED) return agent_at(killer.leader);
    if (killer.type == THING_TYPE_MINE && killer.subtype == kSentryGunKind)
        return agent_at(killer.leader);
    return nullptr;
}

}  // namespace

int32_t kill_class(uint8_t person_kind) {
    switch (person_kind) {
        case 4:
        case 5:
        case 10:
        case 11:
        case 13:
        case 14:
            return 0;
        case 6:
        case 7:
        case 8:
            return 1;
        case 1:
        case 2:
        case 3:
        case 9:
        case 12:
            return 2;
        default:
            return -1;
    }
}

void credit_kill(const Thing& victim, int32_t attacker) {
    const Thing* found = live_thing(attacker);
    if (found == nullptr) return;
    const Thing& killer = *found;
    if (network_game) {
        const Thing* scorer = scoring_agent(killer);
        if (scorer != nullptr && is_person(victim) && is_player_agent(victim))
            sim_hooks.count_player_kill(comcur_player(scorer->comcur),
                                        comcur_player(victim.comcur));
        return;
    }
    // Compares groups, so kills by any member of the player's group count.
    if (killer.effective_group != player_group) return;
    const int32_t k = kill_class(victim.subtype);
    if (k >= 0) sim_hooks.count_class_kill(k);
}
