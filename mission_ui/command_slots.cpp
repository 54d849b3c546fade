/*
 * Sets the active channel and its slot writer together, so that orders land in the slot of the
 * channel current_agent names.
 */
#include "mission_ui/command_slots.h"

#include "mission_ui/mission_level_start.h"
#include "mission_ui/squad_setups.h"
#include "shell/players.h"

CommandWriter agent_command_writer = write_command_slot_0;

CommandPacket& local_command_packet() {
    // A local_player of kMaxPlayers or more falls back to packet 0 instead of indexing past the
    // array.
    return command_packets[local_player < kMaxPlayers ? local_player : 0];
}

void write_local_slot_0(uint16_t order, int32_t thing, int32_t word1) {
    write_command_slot_0(&local_command_packet(), order, static_cast<int16_t>(thing),
                         static_cast<int16_t>(word1), 0, 0);
}

void reset_agent_selection() {
    invalidate_squad_setups();
    const Player& local = local_player_record();
    if (local.controller_agents == 0) {
        current_agent = 0;
        agent_command_writer = write_command_slot_0;
        return;
    }
    // The first channel in mouse mode wins; with none, the previous channel and writer stay in
    // force.
    for (int32_t n = 0; n < kAgentSlots; ++n) {
        if (channel_control_mode(local, n) != kControlModeMouse) continue;
        current_agent = static_cast<uint8_t>(n);
        agent_command_writer = command_slot_writer(n);
        return;
    }
}
