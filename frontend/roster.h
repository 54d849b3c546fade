// The agent roster: up to 32 agents the player owns. Slots 0 to 3 are the squad of the next
// mission; each slot keeps its carried weapons, mods, stack counts and name.
#pragma once

#include <cstdint>

inline constexpr int kRosterSlots = 32;
inline constexpr int kRosterStacks = 5;  // weapon indices 11, 12, 5, 9, 10 in this order
inline constexpr int kNewRosterAgents = 8;

extern uint8_t roster_count;
extern uint8_t roster_name_index[kRosterSlots];  // slot i shows entry i
extern uint32_t roster_name_set;                 // side 1: which name list, by slot
extern uint32_t roster_weapons[kRosterSlots];    // bit w: weapon index w
extern uint16_t roster_mods[kRosterSlots];
extern uint8_t roster_stacks[kRosterSlots][kRosterStacks];

// The position of a stackable weapon index among the stack counts, or -1.
int32_t stack_position(uint8_t weapon_index);

// The roster of a new game: eight agents with the starting pistol and names shuffled.
void new_roster();
// Takes the agent of a slot out; the later agents move up and its name goes to the end.
void remove_roster_agent(uint8_t slot);
// Adds an agent with up to six of the weapons and the mods (nothing when the roster is full).
void add_roster_agent(uint32_t weapons, uint16_t mods);
// Whether the agent of a slot may receive one more of the weapon.
bool can_take_weapon(uint8_t slot, uint8_t weapon_index);
// Gives agent slot 0 .. 3 of the local player's squad the roster slot's weapons, mods and
// stack counts.
void load_squad_slot(uint8_t slot);
