/*
 * Raises and fades the music volume by how the local player's agents are doing. Each call advances
 * a counter, and only when it passes 100 are the agents' health and the attack request looked at;
 * the outcome sets the volume and how long the next check waits.
 */
#include "audio/danger_music.h"

#include <algorithm>

#include "audio/music_tracks.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"

uint16_t danger_music_request = 0;
int32_t danger_music_counter = 0;
uint8_t danger_music_on = 0;

namespace {

constexpr int32_t kCalmCount = 100;
constexpr int32_t kCheckNow = 101;
// After a rise the count starts below zero, so the next check comes on the 141st tick and the
// music is held at least that long.
constexpr int32_t kAfterRaise = -40;
constexpr int32_t kFadeOutMs = 3000, kRaiseMs = 300;
constexpr int32_t kSilent = 0, kLoud = 127;

// Below half health, rounded down: with a maximum of 101, 49 counts and 50 does not.
bool endangered(int32_t index) {
    if (!is_thing_index(index) || !things) return false;
    const Thing* agent = thing_at(index);
    return !(agent->flags & THING_FLAG_DESTROYED) && agent->health < (agent->max_health >> 1);
}

int count_endangered_agents() {
    if (local_player >= kMaxPlayers) return 0;
    int count = 0;
    const int slots = std::min<int>(agent_count, kAgentSlots);
    for (int slot = 0; slot < slots; ++slot)
        count += endangered(players[local_player].agents[slot]) ? 1 : 0;
    return count;
}

}  // namespace

void update_danger_music(uint8_t mode) {
    if (mode == DANGER_MUSIC_FORCE) {
        danger_music_request = 1;
        danger_music_counter = kCheckNow;
    }
    if (mode == DANGER_MUSIC_QUIET) {
        danger_music_request = 0;
        danger_music_counter = 0;
        set_music_volume(kFadeOutMs, kSilent);
    }
    if (++danger_music_counter <= kCalmCount) {
        danger_music_request = 0;
        return;
    }
    const int danger = danger_music_request ? 1 : count_endangered_agents();
    if (danger_music_on) {
        if (danger == 0) {
            set_music_volume(kFadeOutMs, kSilent);
            danger_music_on = 0;
        } else {
            // Keeps the counter past the limit, so that the next tick checks again.
            danger_music_counter = kCheckNow;
        }
    }
    if (!danger_music_on) {
        if (danger > 0) {
            set_music_volume(kRaiseMs, kLoud);
            danger_music_on = 1;
            danger_music_counter = kAfterRaise;
        } else {
            danger_music_counter = kCheckNow;
        }
    }
    danger_music_request = 0;
}
