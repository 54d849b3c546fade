#include "shell/players.h"

#include <cstring>
#include <span>
#include <string>

#include "shell/world_state.h"

Player players[kMaxPlayers] = {};
uint8_t local_player = 0;
uint8_t current_agent = 0;
uint8_t network_game = 0;
uint8_t active_players = 1;
uint8_t network_options = 0;
uint8_t network_weapon_tier = 0;
char player_names[kMaxPlayers][kPlayerNameBytes] = {};

uint8_t agent_count = 0;
int16_t player_group = 0;
uint8_t player_groups[kMaxPlayers] = {};
uint8_t player_start_x[kMaxPlayers] = {45, 64, 40, 60, 30, 70, 20, 80};
uint8_t player_start_z[kMaxPlayers] = {46, 44, 60, 60, 30, 30, 70, 70};
int16_t start_positions[kMaxPlayers][kAgentSlots][2] = {};
uint8_t player_alliances[kMaxPlayers] = {};
int32_t mission_start_ticks = 0;
uint16_t faded_map_number = 0;

namespace {

// The parts of a Player record that the world's turn reads and writes. The mission input's
// records, the panel and the pointer fields are the station's own.
struct WorldSpan {
    const char* name;
    size_t from, to;
};
constexpr WorldSpan kWorldSpans[] = {
    {"agents", offsetof(Player, controlled_agents), offsetof(Player, panel_mode)},
    // last_order is the station's own too: the slot writers keep it for the local player.
    {"orders", offsetof(Player, reserved_202), offsetof(Player, pointer_target)},
    {"weapons", offsetof(Player, weapon_counts), sizeof(Player)},
};

}  // namespace

void clear_player_world_record(Player& player) {
    auto* bytes = reinterpret_cast<uint8_t*>(&player);
    for (const WorldSpan& span : kWorldSpans)
        std::memset(bytes + span.from, 0, span.to - span.from);
}

// player_group is the local player's own group: station-local, so not part of the world.
void register_players_world_state() {
    for (int p = 0; p < kMaxPlayers; ++p) {
        for (const WorldSpan& span : kWorldSpans) {
            const std::string name = "player" + std::to_string(p) + "_" + span.name;
            register_world_block(name.c_str(), [p, span] {
                auto* bytes = reinterpret_cast<uint8_t*>(&players[p]);
                return std::span<uint8_t>(bytes + span.from, span.to - span.from);
            });
        }
    }
    register_world_variable("active_players", &active_players, sizeof active_players);
    register_world_variable("agent_count", &agent_count, sizeof agent_count);
    register_world_variable("player_groups", player_groups, sizeof player_groups);
    // Filled only for the groups the level fields.
    register_world_variable("start_positions", start_positions, sizeof start_positions, nullptr,
                            LevelStart::kLeavesSome);
    register_world_variable("network_options", &network_options, sizeof network_options);
    register_world_variable("network_weapon_tier", &network_weapon_tier,
                            sizeof network_weapon_tier);
}
