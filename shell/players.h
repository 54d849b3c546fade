// The eight players: each one's agents, their weapons, mods, aim points and reload timers,
// and the settings of the squad; this station's place among them; and the globals of level
// start that say where each player's agents come from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "shell/weapon_kinds.h"

inline constexpr int kMaxPlayers = 8;
inline constexpr int kAgentSlots = 4;
inline constexpr int kAgentControlBytes = 34;
inline constexpr int kStackableWeapons = 5;
// The weapons counted per agent slot in the player's record (`weapon_counts`), in its order.
inline constexpr uint8_t kStackableWeaponNumbers[kStackableWeapons] = {
    WEAPON_ELECTRIC_MINE, WEAPON_EXPLOSIVE_MINE, WEAPON_NUCLEAR_GRENADE, WEAPON_CRAZY_GAS,
    WEAPON_KNOCKOUT_GAS};
// The row of `weapon_counts` that counts weapon w, or -1 when w does not stack.
inline constexpr int32_t stackable_row(int32_t w) {
    for (int32_t i = 0; i < kStackableWeapons; ++i)
        if (kStackableWeaponNumbers[i] == w) return i;
    return -1;
}
inline constexpr int kWeaponTimerSlots = 32;

#pragma pack(push, 1)
struct Player {
    // The mission input's record of each agent; the word at byte 30 is kept in the player's
    // settings file.
    uint8_t agent_controls[kAgentSlots][kAgentControlBytes];
    // The agent each of the player's controllers drives (slots 0 to controller_agents), 0
    // for the others; entry 0 is the selected agent.
    int32_t controlled_agents[kAgentSlots];
    uint8_t reserved_152[4];
    int32_t agents[kAgentSlots];  // Thing indices, 0 = none
    uint8_t agent_weapon_bytes[kAgentSlots];
    uint8_t panel_mode[kAgentSlots];
    uint8_t panel_bytes[kAgentSlots];
    uint8_t reserved_184[3];
    uint8_t chosen_agents;  // bit n: agent n goes on the mission
    uint8_t interface_bytes[10];
    uint8_t last_order[kAgentSlots];
    uint8_t reserved_202[4];
    uint8_t controller_agents;  // 0: one controller drives the squad; n: agents 0..n each
    uint8_t player_number;
    uint32_t agent_weapons[kAgentSlots];  // bit w - 1 for weapon w
    uint16_t agent_mods[kAgentSlots];
    uint16_t agent_aim_y[kAgentSlots];
    uint16_t fire_point[3];
    uint16_t fire_point_extra;
    int16_t face_goal;
    // What the mission interface's pointer is over; the last three words hold the object
    // under it, the target taken from it and that object's kind.
    uint16_t pointer_target[6];
    uint8_t weapon_counts[kStackableWeapons][kAgentSlots];
    uint8_t weapon_timers[kAgentSlots][kWeaponTimerSlots];
    uint16_t agent_aim_x[kAgentSlots];
    uint16_t agent_aim_z[kAgentSlots];
};
#pragma pack(pop)
static_assert(sizeof(Player) == 426);
static_assert(offsetof(Player, controlled_agents) == 136);
static_assert(offsetof(Player, agents) == 156);
static_assert(offsetof(Player, agent_weapon_bytes) == 172);
static_assert(offsetof(Player, panel_mode) == 176);
static_assert(offsetof(Player, chosen_agents) == 187);
static_assert(offsetof(Player, last_order) == 198);
static_assert(offsetof(Player, controller_agents) == 206);
static_assert(offsetof(Player, player_number) == 207);
static_assert(offsetof(Player, agent_weapons) == 208);
static_assert(offsetof(Player, agent_mods) == 224);
static_assert(offsetof(Player, agent_aim_y) == 232);
static_assert(offsetof(Player, fire_point) == 240);
static_assert(offsetof(Player, face_goal) == 248);
static_assert(offsetof(Player, pointer_target) == 250);
static_assert(offsetof(Player, weapon_counts) == 262);
static_assert(offsetof(Player, weapon_timers) == 282);
static_assert(offsetof(Player, agent_aim_x) == 410);
static_assert(offsetof(Player, agent_aim_z) == 418);

// The word of an agent's input record that the settings file keeps.
inline constexpr int kAgentControlWordByte = 30;
// Its low 13 bits name the device that steers the channel's agent (0 the keys, 1 the mouse,
// from 2 on a pad); the bits above are the input's own.
inline constexpr uint16_t kControlModeMask = 0x1FFF;
inline constexpr uint16_t kControlModeKeys = 0;
inline constexpr uint16_t kControlModeMouse = 1;

extern Player players[kMaxPlayers];
extern uint8_t local_player;
// The local player's input channel (0 to 3) whose keys and mouse are active: the first channel
// the mouse drives, chosen from the local player's control words at each level's start.
extern uint8_t current_agent;
extern uint8_t network_game;    // 1 in a network game
extern uint8_t active_players;  // bit p: player p takes part
// What the network game's set-up chose for the whole game.
extern uint8_t network_options;
inline constexpr uint8_t kNetworkScatterWeapons = 1u << 4;  // and random weapons appear
inline constexpr uint8_t kNetworkRandomStarts = 1u << 5;
extern uint8_t network_weapon_tier;
// The names of a network game's players (the first is the local player's in a campaign); an
// empty name starts with 0, and a full one has no terminator.
inline constexpr int kPlayerNameBytes = 16;
extern char player_names[kMaxPlayers][kPlayerNameBytes];

// Level start.
extern uint8_t agent_count;                  // agent slots per player in this level
extern int16_t player_group;                 // the group of the local player's agents
extern uint8_t player_groups[kMaxPlayers];   // each player's agent group, from the level file
extern uint8_t player_start_x[kMaxPlayers];  // cells where created agents start
extern uint8_t player_start_z[kMaxPlayers];
extern int16_t start_positions[kMaxPlayers][kAgentSlots][2];  // x, z in map units
extern uint8_t player_alliances[kMaxPlayers];                 // each player's alliance colour
extern int32_t mission_start_ticks;
extern uint16_t faded_map_number;  // the map whose border was last faded

// The local player's record, with an out-of-range local_player taken as player 0.
inline Player& local_player_record() {
    return players[local_player < kMaxPlayers ? local_player : 0];
}

// The whole control word of the player's input channel (0 to 3), and its device.
inline uint16_t channel_control_word(const Player& p, int channel) {
    uint16_t word;
    std::memcpy(&word, p.agent_controls[channel & 3] + kAgentControlWordByte, sizeof word);
    return word;
}
inline uint16_t channel_control_mode(const Player& p, int channel) {
    return channel_control_word(p, channel) & kControlModeMask;
}
inline void set_channel_control_word(Player& p, int channel, uint16_t word) {
    std::memcpy(p.agent_controls[channel & 3] + kAgentControlWordByte, &word, sizeof word);
}

// The player of an agent slot kept in a `comcur` (player x 4 + slot).
inline int32_t comcur_player(uint16_t comcur) {
    return (comcur >> 2) & 7;
}
inline int32_t comcur_slot(uint16_t comcur) {
    return comcur & 3;
}

void register_players_world_state();
// Empties the parts of a player's record that the world's turn reads and writes (its agents,
// their orders and weapons); the station's own parts (input records, panel) stay.
void clear_player_world_record(Player& player);
