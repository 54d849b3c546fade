#include "mission_ui/squad_setups.h"

#include "shell/thing_checks.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/world_state.h"
#include "sim/person_orders.h"
#include "sim/world_indices.h"

SquadSetup squad_setups[kSquadSetups] = {};

namespace {

// The set-up record of player p's set-up n; null for a number that names none (a packet may
// carry any byte there).
SquadSetup* setup_of(int32_t n, int32_t player) {
    if (n < 0 || n >= kSquadSetupsPerPlayer || player < 0 || player >= kMaxPlayers) return nullptr;
    return &squad_setups[player * kSquadSetupsPerPlayer + n];
}

Thing* agent_of(int32_t player, int32_t slot) {
    Thing* t = checked_thing(players[player].agents[slot]);
    return t != nullptr && is_person(*t) ? t : nullptr;
}

}  // namespace

void store_squad_setup(int32_t n, int32_t player) {
    SquadSetup* setup = setup_of(n, player);
    if (setup == nullptr) return;
    setup->valid = 1;
    for (int32_t k = 0; k < agent_slots(); ++k) {
        const Thing* a = agent_of(player, k);
        if (a == nullptr) continue;
        setup->weapon[k] = a->current_weapon;
        setup->mood[k] = a->mood;
        const bool protecting = (a->state & ~kStateModifier) == ST_PROTECT_PERSON;
        setup->protects[k] = protecting ? static_cast<uint16_t>(a->gotoTI) : 0;
    }
}

void recall_squad_setup(int32_t n, int32_t player) {
    const SquadSetup* setup = setup_of(n, player);
    if (setup == nullptr || setup->valid == 0) return;
    for (int32_t k = 0; k < agent_slots(); ++k) {
        Thing* a = agent_of(player, k);
        if (a == nullptr) continue;
        const uint8_t w = setup->weapon[k];
        // A weapon no longer carried is not taken in hand: the agent keeps what it holds.
        select_weapon(a, w == 0 ? a->current_weapon : w, 2);
        a->mood = setup->mood[k];
        toggle_protectors(a, player, 2);
        if (setup->protects[k] != 0) {
            Thing* leader = checked_thing(setup->protects[k]);
            if (leader != nullptr) order_protect_person(leader, a);
        }
    }
}

void invalidate_squad_setups() {
    for (SquadSetup& s : squad_setups) s.valid = 0;
}

void register_squad_setups_world_state() {
    // A level start marks the set-ups not valid and leaves what they held.
    register_world_variable("squad_setups", squad_setups, sizeof squad_setups, nullptr,
                            LevelStart::kLeavesSome);
}

int32_t agent_slots() {
    return agent_count < kAgentSlots ? agent_count : kAgentSlots;
}
