// Preparing a loaded level for play: the per-level state of every subsystem reset, trains,
// stations and roads set up, the level's people brought into their first state, the weather
// chosen, each player's agents found among the people or created, allied groups at truce,
// an empty map filled, and the mission's pre-run turns run.
#pragma once

#include <cstdint>

struct Thing;

inline constexpr uint8_t kNoLook = 0xFF;

void prepare_level();
// The reset and set-up part of prepare_level.
void init_level();

// Agents.
void place_single_player();
void place_network_players();
// Makes up to count people of the level's group into the player's agents; the number taken.
int32_t field_group_agents(uint8_t group, uint8_t player, int32_t count, uint8_t look);
// Creates the player's agents at its start cell (single player) or start positions.
void create_player_agents(uint8_t player, int32_t recreate);
// The first count people of the group in the used list give the player's start positions.
void store_start_positions(uint8_t player, uint8_t group, int32_t count);
// Frees and unlinks every person of that home group that is not a player agent.
void remove_group_people(uint8_t group);

// Groups and the empty map.
void truce_allied_groups();
void populate_empty_map();
// Recounts the living people on the map by home group (each is given weapon 23).
void count_group_members();
// Threads the spare collision-vector records behind the map's own into their free lists.
void chain_spare_col_vects();
void reset_mission_stats();

// Turns a person to an animation kind, keeping its frame's place within the animation.
void switch_person_anim_kind(Thing* person, uint8_t anim_kind);
