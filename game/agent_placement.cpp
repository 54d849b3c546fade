// Each player's agents: found among the level's people of the player's group, or created at
// the player's start cell, with the squad's weapons, mods and weapon counts.
#include <cstring>

#include "frontend/campaign_state.h"
#include "frontend/network_setup.h"
#include "game/level_preparation.h"
#include "gfx/mouse_pointer.h"
#include "shell/animation_tables.h"
#include "shell/level_records.h"
#include "shell/level_state.h"
#include "shell/mapwho.h"
#include "shell/person_kinds.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "shell/weapon_kinds.h"
#include "shell/world_hooks.h"
#include "sim/command_opcodes.h"
#include "sim/level_start.h"
#include "sim/person_checks.h"
#include "sim/person_stats.h"
#include "sim/weapon_choice.h"
#include "sim/weapon_pickups.h"
#include "view/camera.h"

namespace {

constexpr uint8_t kOpcodeExecuteCommands = 38;
// Indexed by a player's look: look 0 gives person subtype 1, look 2 gives subtype 9.
constexpr uint8_t kLookKinds[] = {1, 2, 9};
constexpr uint16_t kGameTypeCampaign = 3;
constexpr uint8_t kFullSquadCount = 4;

// The counts of the five stackable weapons of an agent: its slot and player come from its
// `comcur`.
enum class CountSource { kFielded, kCreated };
// Both the slot and the player are read from comcur, and carried is read from the weapons, so
// callers set those two fields first.
void take_weapon_counts(const Thing* t, CountSource source) {
    const int32_t slot = comcur_slot(t->comcur);
    const int32_t player = comcur_player(t->comcur);
    Player& record = players[player];
    for (int w = 0; w < kStackableWeapons; ++w) {
        const bool carried = carries_weapon(*t, kStackableWeaponNumbers[w]);
        uint8_t& count = record.weapon_counts[w][slot];
        if (source == CountSource::kFielded && game_type == kGameTypeCampaign) {
            if (network_game) {
                // A fielded agent in a network campaign saves its counts for create_player_agents
                // to hand back later; the player's own record stays as it is.
                network_weapon_counts[player][slot][w] = carried ? count : 0;
            } else {
                count = carried ? squad_weapon_counts[slot][w] : 0;
            }
        } else if (source == CountSource::kCreated && network_game) {
            if (carried) count = network_weapon_counts[player][slot][w];
        } else if (!network_game) {
            // Outside network games a carried stackable weapon starts with 4. This covers created
            // agents of any game type and fielded ones outside the campaign. Agents fielded in a
            // network game of another type keep the counts they have.
            count = carried ? 4 : 0;
        }
    }
}

void set_look(Thing* t, uint8_t look) {
    if (look >= sizeof kLookKinds) return;
    t->subtype = kLookKinds[look];
    const uint16_t first = world_service_hooks.person_anim_start(t->subtype, t->anim_kind);
    t->anim_base = static_cast<uint16_t>(first - 1);
    // The base is one below the first animation and the facing is added to the first: with first
    // 100 and facing 3, anim_base is 99 and the frame is the start of animation 103.
    t->frame = anim_start(uint32_t{first} + t->facing);
    t->variant = 0;
    if (t->current_weapon == 0) switch_person_anim_kind(t, 0);
}

// Slot i of the player's controllers: driven, or (in a network game with controllers of its
// own) an agent that starts dead. Returns false for one that starts dead.
bool assign_controller_slot(Thing* t, int32_t index, uint8_t player, int32_t i) {
    Player& p = players[player];
    // controller_agents counts the agents driven besides the first: 0 drives slot 0 alone, 2
    // drives slots 0 to 2.
    if (i <= p.controller_agents) {
        p.controlled_agents[i] = index;
        t->flags |= THING_FLAG_SQUAD_MEMBER;
        if (player == local_player && i == 0) {
            camera_target_x = t->x >> 8;
            camera_target_z = t->z >> 8;
        }
        return true;
    }
    p.controlled_agents[i] = 0;
    // An undriven agent stays alive in a single-player game, or when the player has no extra
    // controllers; it just has no entry in controlled_agents.
    if (!network_game || p.controller_agents == 0) return true;
    t->state = ST_DEAD;
    t->flags |= THING_FLAG_HIDDEN | THING_FLAG_DESTROYED;
    return false;
}

void take_agent_script(Thing* t, uint8_t player, int32_t i) {
    Command* c = first_command_of(t);
    if (c != nullptr && c->opcode == COM_HARD_AS_AGENT) {
        set_person_stats(t, 1);
        // The opcode is consumed by moving first_command on, so the tests below look at the
        // command after it.
        t->first_command = static_cast<int16_t>(c->next);
        c = first_command_of(t);
    }
    if (c != nullptr && c->opcode == COM_STOP) {
        t->reserve = t->reserve_max = person_kinds[1].base_reserve;
        t->comcur = static_cast<uint16_t>(t->first_command);
        t->flags |= THING_FLAG_RESTART_COMMAND;
    }
    if (c != nullptr && c->opcode == kOpcodeExecuteCommands) {
        t->flags2 |= THING_FLAG2_RUN_COMMANDS;
        t->flags |= THING_FLAG_RESTART_COMMAND;
        t->comcur = static_cast<uint16_t>(t->first_command);
        game_flags |= GAME_FLAG_AGENT_COMMANDS;
    } else {
        // Without the execute opcode the agent loses its script, and comcur holds its player and
        // slot instead. With four slots per player, slot 1 of player 2 becomes 9.
        t->comcur = static_cast<uint16_t>(player * kAgentSlots + i);
        t->first_command = 0;
    }
}

// Turns a person already in the level into the agent of slot i. The weapon counts come after the
// loadout and the script, because they depend on the weapons and comcur set there.
void field_agent(Thing* t, int32_t index, uint8_t player, int32_t i, int32_t& equipped,
                 uint8_t look) {
    Player& p = players[player];
    const bool alive = assign_controller_slot(t, index, player, i);
    p.agents[i] = index;
    t->flags |= THING_FLAG_PLAYER_AGENT;
    if (t->subtype == 2 && !front_end_start) player_side = 1;
    if (network_game) set_person_stats(t, 1);
    if (game_type != kGameTypeDirect && (t->subtype == 1 || t->subtype == 2)) {
        // Loadouts go by order among the people of subtype 1 or 2, not by slot: if slot 0 holds
        // another subtype, slot 1 gets loadout 0.
        const int32_t j = equipped++ % kAgentSlots;
        t->weapons = p.agent_weapons[j] | weapon_bit(WEAPON_ENERGY_SHIELD);
        t->mods = p.agent_mods[j];
        t->current_weapon = 0;
    }
    take_agent_script(t, player, i);
    take_weapon_counts(t, CountSource::kFielded);
    start_positions[player][i][0] = static_cast<int16_t>(t->x >> 8);
    start_positions[player][i][1] = static_cast<int16_t>(t->z >> 8);
    // An agent that starts dead stays so.
    if (alive) t->state = 0;
    // Tripled after the stats calls, from whatever health stands by then. The result must fit 16
    // bits, so the health before it may be at most 10922.
    t->health = static_cast<int16_t>(3 * t->health);
    t->max_health = static_cast<uint16_t>(t->health);
    if (look != kNoLook) set_look(t, look);
}

// Whether a slot's agent from an earlier level is still a player agent of this one: only such
// a Thing may be rebuilt in place (any other index may name a free record or another object).
bool is_live_agent(int32_t index) {
    if (!is_thing_index(index)) return false;
    bool used = false;
    // The walk stops when the callback returns false, which happens as soon as the index is found
    // among the used Things.
    for_each_used_thing([&](Thing*, int32_t i) {
        used = i == index;
        return !used;
    });
    const Thing* t = thing_at(index);
    return used && t->type == THING_TYPE_PERSON && (t->flags & THING_FLAG_PLAYER_AGENT);
}

int32_t squad_size(const Player& p) {
    int32_t n = p.controller_agents != 0 ? p.controller_agents + 1 : kFullSquadCount;
    if (n > kAgentSlots) n = kAgentSlots;
    const uint8_t chosen = p.chosen_agents;
    // chosen_agents is a bit mask that can only shrink the squad: with n 4 the full mask is 15,
    // and a choice of 7 gives 3 agents. Masks with gaps, such as 5, and an empty one leave n as it
    // is.
    if (chosen < (1 << n) - 1) {
        if (chosen == 1) n = 1;
        if (chosen == 3) n = 2;
        if (chosen == 7) n = 3;
    }
    return n;
}

// A created agent: everything its slot gives it.
void equip_created_agent(Thing* t, int32_t index, uint8_t player, int32_t i) {
    Player& p = players[player];
    t->health = static_cast<int16_t>(3 * t->health);
    t->max_health = static_cast<uint16_t>(t->health);
    p.agents[i] = index;
    // A plain assignment that drops all earlier flags, so it must come before
    // assign_controller_slot, which adds the squad member flag or those of a dead agent.
    t->flags = THING_FLAG_PLAYER_AGENT;
    t->home_group = t->effective_group = player_groups[player];
    const bool alive = assign_controller_slot(t, index, player, i);
    left_pressed = right_pressed = middle_pressed = 0;
    // A slot without a controller in a network game starts dead and stays so, as when fielded.
    if (alive) t->state = 0;
    t->mood = 0;
    t->first_command = 0;
    t->TARG2 = 0;
    t->PTARG = 0;
    t->comcur = static_cast<uint16_t>(player * kAgentSlots + i);
    t->previous_target = 0;
    // Unlike a fielded agent, a created one takes the loadout of its own slot, whatever its
    // subtype.
    t->weapons = p.agent_weapons[i] | weapon_bit(WEAPON_ENERGY_SHIELD);
    t->mods = p.agent_mods[i];
    t->current_weapon = 0;
    // Looks the weapon up through the Thing index, so the weapons must already be set.
    p.agent_weapon_bytes[i] = get_nth_weapon(index, 1);
    std::memset(p.weapon_timers[i], 0, sizeof p.weapon_timers[i]);
    take_weapon_counts(t, CountSource::kCreated);
    if (network_game) set_look(t, player_agent_looks[player]);
    switch_person_anim_kind(t, 0);
}

}  // namespace

// Slots are filled in the order of the used Things, up to count or the number of slots. The return
// value is how many were found, which may be fewer or 0.
int32_t field_group_agents(uint8_t group, uint8_t player, int32_t count, uint8_t look) {
    if (player >= kMaxPlayers || count <= 0) return 0;
    if (count > kAgentSlots) count = kAgentSlots;
    int32_t taken = 0;
    int32_t equipped = 0;
    for_each_used_thing([&](Thing* t, int32_t index) {
        if (t->type != THING_TYPE_PERSON || t->home_group != group) return true;
        field_agent(t, index, player, taken, equipped, look);
        return ++taken < count;
    });
    return taken;
}

void store_start_positions(uint8_t player, uint8_t group, int32_t count) {
    if (player >= kMaxPlayers) return;
    int32_t taken = 0;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (taken >= count || taken >= kAgentSlots) return false;
        if (t->type != THING_TYPE_PERSON || t->home_group != group) return true;
        start_positions[player][taken][0] = static_cast<int16_t>(t->x >> 8);
        start_positions[player][taken][1] = static_cast<int16_t>(t->z >> 8);
        ++taken;
        return true;
    });
}

// Spares people flagged as player agents, so it has to run after the group has been fielded;
// before that it would remove the future squad as well.
void remove_group_people(uint8_t group) {
    for_each_used_thing([&](Thing* t, int32_t index) {
        if (t->type == THING_TYPE_PERSON && t->home_group == group &&
            !(t->flags & THING_FLAG_PLAYER_AGENT)) {
            // Unlinking comes first, while the record is still valid; otherwise the map would keep
            // a link to a freed Thing.
            unlink_thing_from_mapwho(t);
            free_thing(index);
        }
        return true;
    });
}

void place_single_player() {
    Player& local = local_player_record();
    // Only the local player is fielded: the others' agents, weapons and start cells of an
    // earlier network game in this process are gone, as in a fresh one.
    for (Player& p : players)
        if (&p != &local) clear_player_world_record(p);
    std::memset(start_positions, 0, sizeof start_positions);
    const int32_t n = squad_size(local);
    const int32_t taken = field_group_agents(player_groups[0], local_player, n, kNoLook);
    // Removes the people left over: of six in the group with a squad of 4, two go.
    remove_group_people(player_groups[0]);
    agent_count = static_cast<uint8_t>(taken);
    if (taken == 0) create_player_agents(0, 1);
}

void place_network_players() {
    // Start positions are stored for inactive players too, before their people are removed below,
    // because a random start may pick any of them.
    for (uint8_t p = 0; p < kMaxPlayers; ++p)
        store_start_positions(p, player_groups[p], kAgentSlots);
    for (uint8_t p = 0; p < kMaxPlayers; ++p) {
        if (!(active_players & (1u << p))) continue;
        agent_count = kAgentSlots;
        field_group_agents(player_groups[p], p, kAgentSlots, player_agent_looks[p]);
    }
    for (uint8_t p = 0; p < kMaxPlayers; ++p)
        if (!(active_players & (1u << p))) remove_group_people(player_groups[p]);
    if (network_options & kNetworkScatterWeapons)
        for (int i = 0; i < 45; ++i) spawn_random_weapon(network_weapon_tier, 0);
}

// With recreate 0 only empty slots and destroyed agents are filled; otherwise living agents are
// rebuilt as well.
void create_player_agents(uint8_t player, int32_t recreate) {
    if (player >= kMaxPlayers) return;
    Player& p = players[player];
    const int32_t n = network_game ? kAgentSlots : squad_size(p);
    int32_t start = player;
    if (network_game && (network_options & kNetworkRandomStarts)) start = game_random() & 7;
    // Outside network games the agents stand in a row along x, 256 apart: a start x of 10 gives
    // 2560, 2816, 2816 + 256 = 3072 and so on.
    int32_t x = player_start_x[player] << 8;
    const int32_t z = player_start_z[player] << 8;
    for (int32_t i = 0; i < n; ++i, x += 256) {
        // A stale index counts as 0, so the slot gets a new Thing. A live one, even if destroyed,
        // is rebuilt in its own record.
        const int32_t current = is_live_agent(p.agents[i]) ? p.agents[i] : 0;
        const bool missing = current == 0 || (thing_at(current)->flags & THING_FLAG_DESTROYED);
        if (!missing && !recreate) continue;
        int32_t ax = x, az = z;
        if (network_game) {
            ax = start_positions[start][i][0];
            az = start_positions[start][i][1];
        }
        const int16_t index = current != 0
                                  ? recreate_agent(ax, 0, az, 1, static_cast<int16_t>(current))
                                  : create_agent(ax, 0, az, 1);
        // A full Thing pool leaves the slot empty.
        if (index == 0) {
            p.agents[i] = 0;
            continue;
        }
        equip_created_agent(thing_at(index), index, player, i);
    }
    agent_count = kAgentSlots;
}
