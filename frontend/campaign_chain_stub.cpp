// Stand-in until the end of a mission and the campaign chain are built: no mission may fail,
// and an opened mission queues no chain of its own.
#include "frontend/campaign_chain.h"

#include "frontend/campaign_messages.h"

int16_t open_missions[kOpenMissionSlots] = {};
int16_t open_mission_results[kOpenMissionSlots] = {};
uint8_t campaign_lost = 0;

bool is_mission_failure_allowed(uint16_t) {
    return false;
}

int32_t add_open_mission(uint16_t mission) {
    if (mission == 88 || mission == 101 || mission == 102) return 0;
    for (int slot = 1; slot < kOpenMissionSlots; ++slot) {
        if (open_missions[slot] != 0) continue;
        open_missions[slot] = static_cast<int16_t>(mission);
        open_mission_results[slot] = 0;
        break;
    }
    add_incoming_message(MESSAGE_BRIEFING, static_cast<int16_t>(mission));
    return 0;
}
