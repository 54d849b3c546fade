// Developer displays of the routes: a Thing's remaining route drawn into the 3D view, and
// bars of the searches and failures of the turn.
#pragma once

#include <cstdint>

struct Thing;

inline constexpr int32_t kRouteFailureEntries = 50;

extern uint16_t route_search_count;
extern uint8_t route_failures[kRouteFailureEntries];  // 0 a person's, 0xFF a vehicle's
extern uint16_t route_failure_count;

// 0 counts a search; any other value draws the bars of the turn and resets the counters.
void count_route_search(uint8_t kind);
// 0 or 0xFF records a failure; any other value draws the failure bars and resets them.
void count_route_failure(uint8_t kind);
void draw_route(const Thing& thing, uint8_t suppress);
