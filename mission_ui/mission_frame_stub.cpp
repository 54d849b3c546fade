// Stand-in until the mission interface is built: no input is read; the objectives are asked
// how the mission stands, and its end is written to the digest log once.
#include "mission_ui/mission_frame.h"

#include "shell/services/digest_log.h"
#include "shell/services/frame_state.h"
#include "shell/services/start_up_settings.h"
#include "sim/objectives.h"

int16_t mission_status = 0;
uint8_t forced_mission_result = 0;

namespace {

uint16_t ended_mission = 0;

}  // namespace

void update_mission_frame() {
    if (display_state != DISPLAY_STATE_MISSION) {
        ended_mission = 0;
        return;
    }
    const int32_t result = update_mission_status(0, static_cast<int8_t>(forced_mission_result));
    if (result == 0 || ended_mission == current_mission) return;
    ended_mission = current_mission;
    log_mission_end(current_mission, result > 0, game_turn);
}
