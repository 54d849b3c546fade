/*
 * Adds events to the statistics records and works out a network player's score from them. The
 * counts array has two layouts: pairs by class in the current mission's record, and one counter
 * per victim in a player's record. Changes go through one clamping helper, and events with an
 * index out of range or without a current record are ignored.
 */
#include "frontend/mission_tallies.h"

#include <algorithm>

#include "frontend/campaign_state.h"
#include "shell/players.h"
#include "sim/sim_hooks.h"

namespace {

constexpr int32_t kKillClasses = 3;

// Counters never wrap: a release the tally never saw leaves it at 0, not at its largest value.
template <class Counter>
void add_to_tally(Counter& counter, int32_t delta) {
    // The counter type's largest value, such as 255 for 8 bits. The cast back is needed because ~
    // works on a promoted int for small types.
    const int32_t most = static_cast<Counter>(~Counter{0});
    counter = static_cast<Counter>(std::clamp(int32_t{counter} + delta, 0, most));
}

bool is_player(int32_t p) {
    return p >= 0 && p < kMaxPlayers;
}

}  // namespace

// Kills and persuasions of a class share the record's counters in pairs: kills at 0, 2, 4,
// persuasions at 1, 3, 5.
void count_class_kill(int32_t kill_class) {
    MissionStats* stats = current_mission_stats();
    if (stats == nullptr || kill_class < 0 || kill_class >= kKillClasses) return;
    add_to_tally(stats->counts[2 * kill_class], 1);
}

void count_player_kill(int32_t killer_player, int32_t victim_player) {
    if (!is_player(killer_player) || !is_player(victim_player)) return;
    // The killer picks the record and the victim the counter, so kills of one's own agents land at
    // the player's own index, where player_score looks for them.
    add_to_tally(mission_stats[killer_player].counts[victim_player], 1);
}

void count_lost_agent(int32_t player) {
    if (!network_game) {
        if (MissionStats* stats = current_mission_stats()) add_to_tally(stats->agents_lost, 1);
    } else if (is_player(player)) {
        add_to_tally(mission_stats[player].agents_lost, 1);
    }
}

void count_persuasion(int32_t counter, int32_t delta) {
    MissionStats* stats = current_mission_stats();
    if (stats == nullptr) return;
    // Tested first because this counter has its own field outside the pairs.
    if (counter == kKindOneCounter) {
        add_to_tally(stats->persuasions, delta);
    } else if (counter >= 0 && counter < kKillClasses) {
        // Class 2 goes to counts[5].
        add_to_tally(stats->counts[2 * counter + 1], delta);
    }
}

void count_player_persuasion(int32_t player, int32_t delta) {
    if (is_player(player)) add_to_tally(mission_stats[player].persuasions, delta);
}

bool tallied_player(int32_t player) {
    return is_player(player) && player_names[player][0] != 0;
}

int32_t player_score(int32_t player) {
    if (!is_player(player)) return 0;
    const MissionStats& stats = mission_stats[player];
    // Own agents killed count against the player: 2 of them with 3 and 4 kills of two named
    // players give 5. The score can be negative, and kills of players without a name are left out.
    int32_t score = -stats.counts[player];
    for (int32_t other = 0; other < kMaxPlayers; ++other)
        if (other != player && tallied_player(other)) score += stats.counts[other];
    return score;
}
