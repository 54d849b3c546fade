// The full-screen movie after a mission: the briefing or result movie for the player's side
// and the mission's outcome.
#pragma once

#include <cstdint>

// Result kinds: 0 and 2 the mission was won, 1 it failed, 3 the campaign is lost.
inline constexpr uint8_t kMovieMissionWon = 0;
inline constexpr uint8_t kMovieMissionFailed = 1;
inline constexpr uint8_t kMovieCampaignLost = 3;

// The movie's file name for the side, result kind and map, or false when none plays.
bool briefing_movie_name(uint8_t side, uint8_t result_kind, uint16_t map, char* name,
                         uint32_t size);
// Shows that movie in 640 x 480 (blocking), then gives its memory back and clears the screen.
// On map 51 no movie plays.
void play_briefing_movie(uint8_t result_kind);
