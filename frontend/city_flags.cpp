// The world map's city flags: where a main mission can start, where a mission may fail
// without ending the campaign, and which cities have enough briefing entries bought.
#include "frontend/campaign_chain.h"
#include "frontend/campaign_messages.h"
#include "frontend/campaign_services.h"
#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/front_end.h"
#include "shell/missions.h"

namespace {

struct MarkThreshold {
    uint16_t mission;
    uint8_t entries;
};
constexpr MarkThreshold kMarks[] = {
    {4, 3},  {35, 3}, {43, 3}, {58, 3}, {5, 4},  {15, 4}, {29, 4}, {59, 4}, {6, 5},  {12, 5},
    {50, 5}, {51, 5}, {85, 5}, {92, 5}, {36, 6}, {72, 8}, {17, 0}, {34, 0}, {73, 0},
};

bool is_mission(uint16_t mission) {
    return mission >= 1 && mission < mission_count;
}

// Flags every city on the map of the mission and of each later mission of its chain. The
// walk stops after as many steps as there are missions, whatever the file's chains say.
void flag_chain(uint16_t mission, uint8_t flag) {
    for (uint16_t steps = 0; is_mission(mission) && steps < mission_count; ++steps) {
        const Mission& m = missions[mission];
        for (uint8_t c = 0; c < city_count; ++c) {
            if (cities[c].map != m.map) continue;
            cities[c].level = m.level;
            cities[c].flags |= flag;
            if (is_city_marked(mission, c)) cities[c].flags |= CITY_MARKED;
        }
        mission = m.next_mission;
    }
}

}  // namespace

uint8_t first_city_of_chain(uint16_t mission) {
    for (uint16_t steps = 0; is_mission(mission) && steps < mission_count; ++steps) {
        const Mission& m = missions[mission];
        for (uint8_t c = 0; c < city_count; ++c)
            if (cities[c].map == m.map) return c;
        mission = m.next_mission;
    }
    return kNothing;
}

bool is_city_marked(uint16_t mission, uint16_t city) {
    if (city >= city_count) return false;
    for (const MarkThreshold& mark : kMarks)
        if (mark.mission == mission) return cities[city].entries_bought >= mark.entries;
    return false;
}

void update_city_flags(uint8_t entry) {
    for (uint8_t c = 0; c < city_count; ++c)
        cities[c].flags &=
            static_cast<uint8_t>(~(CITY_MISSION | CITY_FAILURE_ALLOWED | CITY_MARKED));
    if (front_end_mode == FRONT_END_MODE_NETWORK) {
        for (uint16_t mission = 1; mission < mission_count; ++mission) {
            for (uint8_t c = 0; c < city_count; ++c) {
                if (cities[c].map != missions[mission].map) continue;
                cities[c].level = missions[mission].level;
                cities[c].flags |= CITY_MISSION;
            }
        }
        return;
    }
    for (uint16_t i = 0; i < mission_list_count; ++i)
        if (is_mission_failure_allowed(mission_list[i].number))
            flag_chain(mission_list[i].number, CITY_FAILURE_ALLOWED);
    if (entry != 0) {
        if (entry <= mission_list_count) flag_chain(mission_list[entry - 1].number, CITY_MISSION);
        return;
    }
    for (uint16_t i = 0; i < mission_list_count; ++i) {
        const uint8_t mission = mission_list[i].number;
        if (!is_mission(mission) || is_mission_failure_allowed(mission)) continue;
        const uint8_t head = missions[mission].chain_head;
        if (head == 0 || head == mission) flag_chain(mission, CITY_MISSION);
    }
}
