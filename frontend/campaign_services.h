// Campaign services the screens share: the city flags of the world map, the briefing entries
// of a city, the resets of a new campaign, and the price of the selected item.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kBriefingTextBytes = 16384;
extern char briefing_text_area[kBriefingTextBytes];
extern char briefing_price_text[16];  // the briefing price box's value

struct City;
// The briefing price box: the cost of the city's next entry, or that all are bought.
void show_next_briefing_price(const City& city);
// Recomputes every city's flags and level from the message lists; `entry` is the selected
// 1-based mission entry or 0.
void update_city_flags(uint8_t entry);
// The city where the mission's chain is played: the first mission of the chain, from the
// mission on, whose map has a city gives the first city of that map; kNothing when none has.
uint8_t first_city_of_chain(uint16_t mission);
// Whether enough briefing entries have been bought in the city for the mission's mark.
bool is_city_marked(uint16_t mission, uint16_t city);
// The texts and line counts of the city's briefing entries (already read for its map and
// level), from textdata/netscan.txt; the free entries count as bought.
void load_briefing_entries(uint8_t city, uint8_t level);
// The texts of the entries read already, from a netscan text in memory (into the area).
void read_briefing_texts(const char* text, size_t length, uint8_t map, uint8_t level);
// The campaign of a new game: no messages, the starting money and date, nothing selected.
void reset_campaign();
void reset_research();
// The offer of the price box on the equipment and cybernetics screens.
void update_price();
// Texts of the price box and the buy button of the equipment screens.
inline constexpr int32_t kBuyText = 436, kSellText = 407;
