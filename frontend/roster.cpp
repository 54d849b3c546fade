/*
 * Keeps the agents in parallel arrays indexed by slot, with the first roster_count slots in use.
 * Adding fills the next slot, and removing closes the gap in each array, so they must change
 * together. The first kAgentSlots slots are also the squad: load_squad_slot copies a slot into the
 * local player's record, and can_take_weapon reads the squad's weapons from there. Changes of the
 * count through add and remove are passed on to the roster box's line count.
 */
#include "frontend/roster.h"

#include <bit>
#include <cstring>
#include <utility>

#include "frontend/campaign_state.h"
#include "frontend/widget_set.h"
#include "shell/players.h"
#include "shell/random.h"

uint8_t roster_count = 0;
uint8_t roster_name_index[kRosterSlots] = {};
// One bit for each slot, moved along with the slot's other data.
uint32_t roster_name_set = 0;
uint32_t roster_weapons[kRosterSlots] = {};
uint16_t roster_mods[kRosterSlots] = {};
uint8_t roster_stacks[kRosterSlots][kRosterStacks] = {};

namespace {

// The place in this table is the stack's column in roster_stacks, so a new order would change what
// stored counts mean.
constexpr uint8_t kStackedWeapons[kRosterStacks] = {11, 12, 5, 9, 10};
// Weapons an agent cannot bring into the roster.
constexpr uint32_t kNotKept = (1u << 13) | (1u << 15) | (1u << 19) | (1u << 20) | (1u << 22);
constexpr uint16_t kNamesSide1 = 19, kNamesOtherwise = 69;
constexpr uint32_t kStartingWeapon = 1u << 0;
constexpr uint32_t kSquadWeaponsFront = (1u << 1) | (1u << 26);
constexpr uint32_t kSquadWeaponsBack = (1u << 0) | (1u << 26);

void roster_count_changed() {
    widgets.roster_box.line_count = roster_count;
}

// The lowest six set bits.
uint32_t six_lowest(uint32_t bits) {
    uint32_t kept = 0;
    for (int n = 0; n < kMostWeapons && bits; ++n) {
        // Adding 1 to the complement leaves just the lowest set bit in common: 1100 gives 0100.
        const uint32_t lowest = bits & (~bits + 1);
        kept |= lowest;
        bits &= ~lowest;
    }
    return kept;
}

bool name_set_bit(int slot) {
    return (roster_name_set >> slot) & 1u;
}

void set_name_set_bit(int slot, bool on) {
    const uint32_t bit = 1u << slot;
    roster_name_set = on ? roster_name_set | bit : roster_name_set & ~bit;
}

}  // namespace

// Weapon 5 gives 2; a weapon that is not stacked gives -1.
int32_t stack_position(uint8_t weapon_index) {
    for (int i = 0; i < kRosterStacks; ++i)
        if (kStackedWeapons[i] == weapon_index) return i;
    return -1;
}

void new_roster() {
    roster_count = kNewRosterAgents;
    widgets.roster_box.line_count = 0;
    const uint16_t names = player_side == 1 ? kNamesSide1 : kNamesOtherwise;
    const uint16_t base = game_random() % names;
    // A run of consecutive numbers from a random start, so no two slots share a name: a base of 5
    // gives 5, 6, 7 and on.
    for (int j = 0; j < kRosterSlots; ++j) roster_name_index[j] = static_cast<uint8_t>(base + j);
    // Swapping only changes the order, so the names stay distinct. The mask of 31 picks among
    // slots 0 to 31.
    for (int swap = 0; swap < kRosterSlots; ++swap) {
        const int a = game_random() & 31;
        const int c = game_random() & 31;
        if (a != c) std::swap(roster_name_index[a], roster_name_index[c]);
    }
    roster_name_set = game_random() & 0xFF;
    for (int slot = 0; slot < kNewRosterAgents; ++slot) {
        roster_weapons[slot] = kStartingWeapon;
        roster_mods[slot] = 0;
    }
    Player& local = local_player_record();
    for (int agent = 0; agent < kAgentSlots; ++agent) {
        local.agent_mods[agent] = 0;
        local.agent_weapons[agent] = agent < 2 ? kSquadWeaponsFront : kSquadWeaponsBack;
    }
    std::memset(roster_stacks, 0, sizeof roster_stacks);
    // The indices turn round: the player's record has the stack first, the roster the agent.
    for (Player& player : players)
        for (int stack = 0; stack < kStackableWeapons; ++stack)
            for (int agent = 0; agent < kAgentSlots; ++agent)
                player.weapon_counts[stack][agent] = roster_stacks[agent][stack];
}

void remove_roster_agent(uint8_t slot) {
    if (slot >= roster_count) return;
    // Later agents move down one slot, lowest first, so each is copied before it is overwritten.
    for (int i = slot + 1; i < roster_count; ++i) {
        roster_weapons[i - 1] = roster_weapons[i];
        roster_mods[i - 1] = roster_mods[i];
        std::memcpy(roster_stacks[i - 1], roster_stacks[i], kRosterStacks);
        set_name_set_bit(i - 1, name_set_bit(i));
    }
    const uint8_t name = roster_name_index[slot];
    // The names move over the whole array, not just the slots in use, and the freed one goes to
    // the end: A B C D without slot 1 becomes A C D B. So no name is lost or doubled, and later
    // agents can use it.
    std::memmove(roster_name_index + slot, roster_name_index + slot + 1, kRosterSlots - 1 - slot);
    roster_name_index[kRosterSlots - 1] = name;
    --roster_count;
    roster_count_changed();
    Player& local = local_player_record();
    // Squad slots that no longer hold an agent can't stay chosen: with 3 agents left, bit 3 is
    // cleared.
    for (int j = roster_count; j < kAgentSlots; ++j)
        local.chosen_agents = static_cast<uint8_t>(local.chosen_agents & ~(1u << j));
}

void add_roster_agent(uint32_t weapons, uint16_t mods) {
    if (roster_count >= kRosterSlots) return;
    const int n = roster_count;
    // The weapons not kept are taken out first, so that they don't use up any of the six places.
    roster_weapons[n] = six_lowest(weapons & ~kNotKept);
    // Reads the filtered weapons: a stacked weapon that was kept starts with a count of 1, others
    // with 0.
    for (int i = 0; i < kRosterStacks; ++i)
        roster_stacks[n][i] = (roster_weapons[n] >> kStackedWeapons[i]) & 1u;
    roster_mods[n] = mods;
    // Nine of the 17 remainders, 0 to 8, set the bit.
    set_name_set_bit(n, game_random() % 17 <= 8);
    ++roster_count;
    roster_count_changed();
}

bool can_take_weapon(uint8_t slot, uint8_t weapon_index) {
    if (slot >= kRosterSlots) return false;
    const int32_t stack = stack_position(weapon_index);
    // A stacked weapon is judged by its own count alone, however many weapons the agent carries.
    if (stack >= 0) return roster_stacks[slot][stack] < kMostStacked;
    // The squad's weapons are kept in the player's record until the mission ends.
    const uint32_t carried =
        slot < kAgentSlots ? local_player_record().agent_weapons[slot] : roster_weapons[slot];
    // Each set bit is one weapon, so there must be fewer than kMostWeapons.
    return std::popcount(carried) < kMostWeapons;
}

// Overwrites what the player's record held for this slot; the roster itself is unchanged.
void load_squad_slot(uint8_t slot) {
    if (slot >= kAgentSlots) return;
    Player& p = local_player_record();
    p.agent_weapons[slot] = roster_weapons[slot];
    p.agent_mods[slot] = roster_mods[slot];
    for (int s = 0; s < kStackableWeapons; ++s) p.weapon_counts[s][slot] = roster_stacks[slot][s];
}
