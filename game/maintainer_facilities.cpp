#include "game/maintainer_facilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/campaign_state.h"
#include "frontend/mission_tallies.h"
#include "game/input_script.h"
#include "game/start_up.h"
#include "mission_ui/command_packets.h"
#include "net/ipx_sessions.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "shell/digest_log.h"
#include "shell/frame_state.h"
#include "shell/level_state.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/thing_states.h"
#include "shell/used_things.h"
#include "shell/world_state.h"
#include "sim/group_counts.h"
#include "sim/group_relations_sets.h"
#include "sim/projectile_effects.h"
#include "sim/weapon_flamer.h"
#include "sim/world_update.h"

namespace {

// GAME_IPX_LATE_ADVERT: the turn of a network game from which on its host sends its stations its
// first advert again, one a turn for this many turns (0: never).
constexpr unsigned kLateAdvertTurns = 40;
unsigned late_advert_turn = 0;
bool late_advert_told = false;

std::string agent_log_path;
std::string agent_log;
// The game's clock when the last turn was logged, in hundredths of a second.
uint64_t last_turn_clock = 0;

// Read without the pump that the game's clock reads make, so that the log leaves the run as it
// would be without it.
uint64_t clock_hundredths() {
    return clock_microseconds() / 10000;
}

void append_line(const char* format, auto... values) {
    char line[96];
    std::snprintf(line, sizeof line, format, values...);
    agent_log += line;
}

// Like the digest log, a file of the host's own, beside which the whole log is written first.
void write_agent_log() {
    const std::string temporary = agent_log_path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    bool written = file != nullptr &&
                   std::fwrite(agent_log.data(), 1, agent_log.size(), file) == agent_log.size();
    if (file != nullptr) written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), agent_log_path.c_str()) == 0) return;
    std::remove(temporary.c_str());
    std::fprintf(stderr, "game: the agent log %s could not be written.\n", agent_log_path.c_str());
}

// The people the local squad has persuaded, by the slot of the agent they follow.
void log_followers(const Player& local) {
    int32_t agents[kAgentSlots];
    std::memcpy(agents, local.agents, sizeof agents);
    for_each_used_thing([&](Thing* t, int32_t index) {
        if (!(t->flags & THING_FLAG_PERSUADED) || (t->flags & THING_FLAG_DESTROYED)) return true;
        for (int slot = 0; slot < kAgentSlots; ++slot) {
            if (agents[slot] == 0 || t->leader != agents[slot]) continue;
            append_line("turn %u follower %d of %d at %d %d\n", unsigned{game_turn}, index, slot,
                        t->x >> 8, t->z >> 8);
        }
        return true;
    });
}

// What weapons leave behind among the people (the players' agents aside, whose own lines say
// how they fare) and vehicles of the world: how many people are hurt, burning, crazy, knocked
// out, dying or dead, their health and the vehicles' together, the flamer flames and gas puffs
// alight; and apart, the local squad's foes (people of groups that turn on it), whom in the
// demo missions only the squad's weapons hurt.
struct WorldEffects {
    int32_t hurt, burning, crazy, out, dying, dead, people_health, vehicle_health;
    int32_t flames, gas;
    int32_t foes_hurt, foes_dead, foes_health;
    bool operator==(const WorldEffects&) const = default;
};

WorldEffects effects_logged = {};

bool person_thing(const Thing& t) {
    return t.type == THING_TYPE_PERSON || t.type == THING_TYPE_PERSON_ALT;
}

// A person whose group turns on the squad (as an enemy, or once the squad is armed).
bool foe_of_squad(const Thing& t, uint8_t squad) {
    if (t.effective_group >= kGroupCount || squad >= kGroupCount) return false;
    const Group& g = groups[t.effective_group];
    const uint32_t bit = 1u << (squad % 32);
    if (t.effective_group == squad || (g.truce_groups & bit)) return false;
    return ((g.enemy_groups | g.armed_hostile_groups | g.carrier_hostile_groups) & bit) != 0;
}

void count_foe(const Thing& t, WorldEffects& e) {
    if (t.state == ST_DEAD || (t.flags & THING_FLAG_DESTROYED)) {
        ++e.foes_dead;
        return;
    }
    if (t.health < t.max_health) ++e.foes_hurt;
    e.foes_health += t.health;
}

void count_person(const Thing& t, WorldEffects& e) {
    if (t.state == ST_DEAD || (t.flags & THING_FLAG_DESTROYED)) {
        ++e.dead;
        return;
    }
    if (t.state == ST_DIEING) ++e.dying;
    if (t.flags & THING_FLAG_BURNING) ++e.burning;
    if (t.flags2 & THING_FLAG2_PANIC) ++e.crazy;
    if (t.flags2 & THING_FLAG2_HIT_ANIM) ++e.out;
    if (t.health < t.max_health) ++e.hurt;
    e.people_health += t.health;
}

WorldEffects world_effects(uint8_t squad) {
    WorldEffects e = {};
    for_each_used_thing([&](const Thing* t, int32_t) {
        const bool other = person_thing(*t) && !(t->flags & THING_FLAG_PLAYER_AGENT);
        if (other) count_person(*t, e);
        if (other && foe_of_squad(*t, squad)) count_foe(*t, e);
        if (t->type == THING_TYPE_VEHICLE) e.vehicle_health += t->health;
        return true;
    });
    e.flames = live_flamer_flames;
    for_each_used_simple_thing([&](const SimpleThing* s, int32_t) {
        if (s->type == THING_TYPE_EFFECT_SPRITE && s->subtype == EFFECT_GAS_PUFF) ++e.gas;
        return true;
    });
    return e;
}

// A line in each turn the effects change.
void log_world_effects(uint8_t squad) {
    const WorldEffects e = world_effects(squad);
    if (e == effects_logged) return;
    effects_logged = e;
    append_line("turn %u people hurt %d burning %d crazy %d out %d dying %d dead %d\n",
                unsigned{game_turn}, e.hurt, e.burning, e.crazy, e.out, e.dying, e.dead);
    append_line("turn %u health people %d vehicles %d flames %d gas %d\n", unsigned{game_turn},
                e.people_health, e.vehicle_health, e.flames, e.gas);
    append_line("turn %u foes hurt %d dead %d health %d\n", unsigned{game_turn}, e.foes_hurt,
                e.foes_dead, e.foes_health);
}

// What weapons do to the people of the world, logged in the turns it changes.
struct PeopleState {
    int dead = 0, burning = 0, crazy = 0, knocked_out = 0, thrown = 0;
    bool operator==(const PeopleState&) const = default;
};
PeopleState people_logged;
GroupCount groups_logged[kGroupCounts] = {};

PeopleState people_now() {
    PeopleState now;
    for_each_used_thing([&](Thing* t, int32_t) {
        if (t->type == THING_TYPE_THROWN) ++now.thrown;
        if (t->type != THING_TYPE_PERSON) return true;
        if (t->flags & THING_FLAG_DESTROYED) {
            ++now.dead;
            return true;
        }
        if (t->flags & THING_FLAG_BURNING) ++now.burning;
        if (is_crazy(*t)) ++now.crazy;
        if (t->flags & THING_FLAG_ACTION) ++now.knocked_out;
        return true;
    });
    return now;
}

// The people dead, burning, crazed and knocked out, and the grenades and canisters in the air.
void log_changed_people() {
    const PeopleState now = people_now();
    if (now == people_logged) return;
    append_line("turn %u people dead %d burning %d crazy %d knocked_out %d thrown %d\n",
                unsigned{game_turn}, now.dead, now.burning, now.crazy, now.knocked_out, now.thrown);
    people_logged = now;
}

// Each group's living and lost members.
void log_changed_groups() {
    for (int g = 0; g < kGroupCounts; ++g) {
        const GroupCount& now = group_counts[g];
        GroupCount& logged = groups_logged[g];
        if (now.living == logged.living && now.lost == logged.lost) continue;
        append_line("turn %u group %d living %u lost %u\n", unsigned{game_turn}, g,
                    unsigned{now.living}, unsigned{now.lost});
        logged = now;
    }
}

PlayerTallies tallies_logged[kMaxPlayers] = {};

PlayerTallies tallies_of(int32_t player) {
    const MissionStats& stats = mission_stats[player];
    PlayerTallies t = {};
    static_assert(kTalliedPlayers == kMaxPlayers);
    std::copy(stats.counts, stats.counts + kMaxPlayers, t.kills);
    t.lost = stats.agents_lost;
    t.persuaded = stats.persuasions;
    t.score = player_score(player);
    return t;
}

bool same_tallies(const PlayerTallies& a, const PlayerTallies& b) {
    return std::equal(a.kills, a.kills + kTalliedPlayers, b.kills) && a.lost == b.lost &&
           a.persuaded == b.persuaded && a.score == b.score;
}

// The debrief's numbers of each player who took part, in the turn they change. A network game
// counts from nothing at its first turn, whatever games the program played before: every
// station writes the same lines.
void log_changed_tallies() {
    if (game_turn == 0)
        for (PlayerTallies& t : tallies_logged) t = {};
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (!tallied_player(p)) continue;
        const PlayerTallies now = tallies_of(p);
        if (same_tallies(now, tallies_logged[p])) continue;
        log_player_tallies(game_turn, p, now);
        tallies_logged[p] = now;
    }
}

}  // namespace

void start_maintainer_facilities() {
    for (PlayerTallies& t : tallies_logged) t = {};
    late_advert_turn = machine_environment_number("GAME_IPX_LATE_ADVERT", 0, 1000000);
    late_advert_told = false;
    if (const char* script = machine_environment("GAME_INPUT_SCRIPT"); script && *script) {
        std::string why;
        if (!load_input_script(script, why))
            stop_start_up("game: cannot start: the input script %s: %s.", script, why.c_str());
    }
    if (const char* log = machine_environment("GAME_DIGEST_LOG"); log && *log) {
        if (!open_digest_log(log))
            stop_start_up("game: cannot start: the digest log %s cannot be created.", log);
    }
    if (const char* log = machine_environment("GAME_AGENT_LOG"); log && *log) {
        agent_log_path = log;
        agent_log.clear();
        last_turn_clock = clock_hundredths();
        effects_logged = {};
        people_logged = {};
        for (GroupCount& g : groups_logged) g = {};
    }
}

void log_local_orders() {
    if (agent_log_path.empty()) return;
    const CommandPacket& packet = command_packets[local_player < kMaxPlayers ? local_player : 0];
    for (int slot = 0; slot < kAgentSlots; ++slot) {
        const CommandSlot& s = packet.slots[slot];
        const unsigned code = s.order & 0x7FFF;
        if (code == 0) continue;
        append_line("turn %u slot %d order %u thing %d words %d %d %d\n", unsigned{game_turn}, slot,
                    code, s.thing, s.word1, s.word2, s.word3);
    }
}

void log_player_dropped(uint8_t player) {
    if (agent_log_path.empty()) return;
    const uint64_t now = clock_hundredths();
    const uint64_t waited = now > last_turn_clock ? now - last_turn_clock : 0;
    append_line("turn %u player %u dropped clock %llu waited %llu\n", unsigned{game_turn},
                unsigned{player}, static_cast<unsigned long long>(now),
                static_cast<unsigned long long>(waited));
}

void log_turn_digest() {
    if (digest_log_open()) log_world_turn(game_turn, world_checksum, world_digest());
    if (digest_log_open() && network_game) log_changed_tallies();
    if (agent_log_path.empty()) return;
    last_turn_clock = clock_hundredths();
    const Player& local = players[local_player < kMaxPlayers ? local_player : 0];
    for (int slot = 0; slot < kAgentSlots; ++slot) {
        if (!is_thing_index(local.agents[slot])) continue;
        const Thing* t = thing_at(local.agents[slot]);
        append_line("turn %u agent %d at %d %d selected %d\n", unsigned{game_turn}, slot, t->x >> 8,
                    t->z >> 8, local.controlled_agents[0] == local.agents[slot] ? 1 : 0);
        append_line("turn %u agent %d health %d weapons %u alive %d energy %d\n",
                    unsigned{game_turn}, slot, t->health, unsigned{t->weapons},
                    t->flags & THING_FLAG_DESTROYED ? 0 : 1, t->weapon_energy);
    }
    log_followers(local);
    log_world_effects(player_groups[local_player < kMaxPlayers ? local_player : 0]);
    log_changed_people();
    log_changed_groups();
}

void send_late_advert_if_asked() {
    if (late_advert_turn == 0 || !network_game || game_turn < late_advert_turn ||
        game_turn >= late_advert_turn + kLateAdvertTurns)
        return;
    if (!ipx_send_first_advert_again() || late_advert_told) return;
    // Told once, so that a test knows the copies went out.
    std::printf("game: the host sends its first advert again, late (GAME_IPX_LATE_ADVERT)\n");
    std::fflush(stdout);
    late_advert_told = true;
}

void stop_maintainer_facilities() {
    close_digest_log();
    if (!agent_log_path.empty()) {
        write_agent_log();
        agent_log_path.clear();
    }
    clear_input_script();
}
