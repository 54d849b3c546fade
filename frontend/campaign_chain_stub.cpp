// Stand-in until the end of a mission and the campaign chain are built: no mission may fail.
#include "frontend/campaign_chain.h"

int16_t open_missions[kOpenMissionSlots] = {};
int16_t open_mission_results[kOpenMissionSlots] = {};
uint8_t campaign_lost = 0;

bool is_mission_failure_allowed(uint16_t) {
    return false;
}
