/*
 * Runs the optional input script, digest log and agent log, each switched on by an environment
 * variable. start_maintainer_facilities reads the variables, log_local_orders and log_turn_digest
 * add lines during play, and stop_maintainer_facilities finishes the logs. The agent log grows in
 * memory and reaches the disk only at the stop. People, groups and tallies are compared with the
 * values last logged, so a line appears only when they change.
 */
#include "shell/game/maintainer_facilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "frontend/campaign_state.h"
#include "frontend/mission_tallies.h"
#include "mission_ui/command_packets.h"
#include "platform/environment.h"
#include "shell/game/input_script.h"
#include "shell/game/start_up.h"
#include "shell/services/digest_log.h"
#include "shell/services/frame_state.h"
#include "shell/services/players.h"
#include "shell/services/thing_flags.h"
#include "shell/services/thing_pools.h"
#include "shell/services/thing_records.h"
#include "shell/services/used_things.h"
#include "shell/services/world_state.h"
#include "sim/group_counts.h"
#include "sim/group_relations_sets.h"
#include "sim/world_update.h"

namespace {

// Not empty means the agent log is on; the logging functions test this before they add lines.
std::string agent_log_path;
std::string agent_log;

void append_line(const char* format, auto... values) {
    char line[96];
    // A line over 95 characters is cut and loses its newline, so a new format has to stay within
    // that.
    std::snprintf(line, sizeof line, format, values...);
    agent_log += line;
}

// Like the digest log, a file of the host's own, beside which the whole log is written first.
void write_agent_log() {
    const std::string temporary = agent_log_path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    bool written = file != nullptr &&
                   std::fwrite(agent_log.data(), 1, agent_log.size(), file) == agent_log.size();
    // The close comes first in the condition so that the file is closed even after a failed write.
    // Its result counts too, since buffered data may only reach the disk then.
    if (file != nullptr) written = std::fclose(file) == 0 && written;
    // The rename waits for a complete temporary file, so a failed write leaves an earlier log
    // under this name untouched.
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
            // An empty slot holds 0, and without this test anyone whose leader is 0 would be
            // listed as its follower.
            if (agents[slot] == 0 || t->leader != agents[slot]) continue;
            // Positions are logged in units of 256: an x of 4736 is written as 18.
            append_line("turn %u follower %d of %d at %d %d\n", unsigned{game_turn}, index, slot,
                        t->x >> 8, t->z >> 8);
        }
        return true;
    });
}

// What weapons do to the people of the world, logged in the turns it changes.
struct PeopleState {
    int dead = 0, burning = 0, crazy = 0, knocked_out = 0, thrown = 0;
    // The comparison covers every counter, so one added to the struct also triggers a line but
    // must be added to the format by hand.
    bool operator==(const PeopleState&) const = default;
};
PeopleState people_logged;
GroupCount groups_logged[kGroupCounts] = {};

PeopleState people_now() {
    PeopleState now;
    for_each_used_thing([&](Thing* t, int32_t) {
        // Thrown things are not people, so they are counted before the type test below turns them
        // away.
        if (t->type == THING_TYPE_THROWN) ++now.thrown;
        if (t->type != THING_TYPE_PERSON) return true;
        if (t->flags & THING_FLAG_DESTROYED) {
            ++now.dead;
            // The dead are counted once and leave here, so a burning body does not also count as
            // burning.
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
        // The logged counts start at zero, so a group that has members gets its first line on the
        // first logged turn.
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
    // The copy below fills kills with kMaxPlayers entries, which fits only while both constants
    // agree.
    static_assert(kTalliedPlayers == kMaxPlayers);
    std::copy(stats.counts, stats.counts + kMaxPlayers, t.kills);
    t.lost = stats.agents_lost;
    t.persuaded = stats.persuasions;
    t.score = player_score(player);
    return t;
}

// Compares field by field; a field added to the tallies needs a test here, or its changes will not
// be logged.
bool same_tallies(const PlayerTallies& a, const PlayerTallies& b) {
    return std::equal(a.kills, a.kills + kTalliedPlayers, b.kills) && a.lost == b.lost &&
           a.persuaded == b.persuaded && a.score == b.score;
}

// The debrief's numbers of each player who took part, in the turn they change.
void log_changed_tallies() {
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (!tallied_player(p)) continue;
        const PlayerTallies now = tallies_of(p);
        if (same_tallies(now, tallies_logged[p])) continue;
        log_player_tallies(game_turn, p, now);
        tallies_logged[p] = now;
    }
}

}  // namespace

// An unset or empty variable leaves its facility off. A script that cannot be loaded or a digest
// log that cannot be created stops the start-up with a message.
void start_maintainer_facilities() {
    for (PlayerTallies& t : tallies_logged) t = {};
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
        // The path is only stored here; whether it can be written shows when the log is saved at
        // the stop.
        agent_log_path = log;
        agent_log.clear();
        // Zeroing the last logged values makes a new log begin with its own first counts.
        people_logged = {};
        for (GroupCount& g : groups_logged) g = {};
    }
}

void log_local_orders() {
    if (agent_log_path.empty()) return;
    // A local_player out of range falls back to player 0, which keeps the index inside the array.
    const CommandPacket& packet = command_packets[local_player < kMaxPlayers ? local_player : 0];
    for (int slot = 0; slot < kAgentSlots; ++slot) {
        const CommandSlot& s = packet.slots[slot];
        // The top bit is not part of the logged code: 0x8005 is logged as order 5, and 0x8000
        // counts as no order.
        const unsigned code = s.order & 0x7FFF;
        if (code == 0) continue;
        append_line("turn %u slot %d order %u thing %d words %d %d %d\n", unsigned{game_turn}, slot,
                    code, s.thing, s.word1, s.word2, s.word3);
    }
}

// Adds one turn to the logs that are on. The world's digest goes first, followed in a network game
// by changed tallies; the agent lines need the agent log.
void log_turn_digest() {
    if (digest_log_open()) log_world_turn(game_turn, world_checksum, world_digest());
    if (digest_log_open() && network_game) log_changed_tallies();
    if (agent_log_path.empty()) return;
    const Player& local = players[local_player < kMaxPlayers ? local_player : 0];
    for (int slot = 0; slot < kAgentSlots; ++slot) {
        // A slot without a valid thing index is skipped, since thing_at is then used without a
        // further check.
        if (!is_thing_index(local.agents[slot])) continue;
        const Thing* t = thing_at(local.agents[slot]);
        // Selected is 1 only for the agent in the first controlled slot.
        append_line("turn %u agent %d at %d %d selected %d\n", unsigned{game_turn}, slot, t->x >> 8,
                    t->z >> 8, local.controlled_agents[0] == local.agents[slot] ? 1 : 0);
        append_line("turn %u agent %d health %d weapons %u alive %d\n", unsigned{game_turn}, slot,
                    t->health, unsigned{t->weapons}, t->flags & THING_FLAG_DESTROYED ? 0 : 1);
    }
    log_followers(local);
    log_changed_people();
    log_changed_groups();
}

void stop_maintainer_facilities() {
    close_digest_log();
    if (!agent_log_path.empty()) {
        write_agent_log();
        // Clearing the path turns the agent log off, so a second stop does not write it again.
        agent_log_path.clear();
    }
    clear_input_script();
}
