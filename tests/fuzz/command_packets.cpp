// Command packets applied to a running demo mission, one a turn: whatever bytes a peer or a
// recording sends, applying them never reads or writes outside the world's tables and never
// hangs a turn. The input is a stream of 49-byte chunks, one a turn: a control byte, then
// the 48-byte packet as it travels. The control byte's bits 0-2 name the player whose packet
// it is; bit 3 makes each slot's `thing` (0 to 3) that player's agent of the slot, and bit 4
// makes `word1` (0 to 7) an item lying in the level, so that the fuzzer reaches the orders'
// own paths quickly. The first chunk's bit 5 makes the game a network game.
#include <cstdint>
#include <cstring>

#include "frontend/front_end_network.h"
#include "game/world_state_setup.h"
#include "mission_ui/command_packets.h"
#include "net/packet_applier.h"
#include "shell/data_file_loading.h"
#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/start_up_settings.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "shell/world_state.h"
#include "sim/world_indices.h"
#include "sim/world_update.h"
#include "tests/fixtures/fuzz_inputs.h"
#include "tests/fuzz/demo_city_world.h"

namespace {

constexpr size_t kChunk = 1 + sizeof(CommandPacket);
constexpr int kMaxTurns = 300;
constexpr int kTurnsAfter = 20;  // for the last orders to play out

struct Setup {
    WorldSnapshot mission;
    int16_t items[8] = {};
    Setup() {
        register_world_state();
        const char* fault = demo_city_world::load();
        if (fault == nullptr) fault = demo_city_world::start_first_level();
        fixtures::require_set_up(fault == nullptr, fault);
        show_data_file_reports(false);
        show_bad_index_reports(false);
        int n = 0;
        for_each_used_simple_thing([&](SimpleThing* s, int32_t index) {
            if (s->type == THING_TYPE_ITEM) items[n++] = static_cast<int16_t>(index);
            return n < 8;
        });
        fixtures::require_set_up(n > 0, "the demo's first level has no items to pick up");
        mission = take_world_snapshot();
    }
};

void take_packet(const Setup& setup, const uint8_t* chunk) {
    const uint8_t control = chunk[0];
    const int player = control & 7;
    CommandPacket& packet = command_packets[player];
    std::memcpy(&packet, chunk + 1, sizeof packet);
    for (int n = 0; n < kAgentSlots; ++n) {
        CommandSlot& slot = packet.slots[n];
        if (control & 0x08)
            slot.thing = static_cast<int16_t>(players[player].agents[slot.thing & 3]);
        if (control & 0x10) slot.word1 = setup.items[slot.word1 & 7];
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    restore_world_snapshot(setup.mission);
    std::memset(command_packets, 0, sizeof command_packets);
    network_game = size > 0 && (data[0] & 0x20) ? 1 : 0;
    active_players = 0xFF;
    session_player_count = 1;
    quit_game = 0;
    const size_t chunks = size / kChunk;
    const int turns = static_cast<int>(chunks < kMaxTurns ? chunks : kMaxTurns);
    for (int turn = 0; turn < turns + kTurnsAfter; ++turn) {
        if (turn < turns) take_packet(setup, data + static_cast<size_t>(turn) * kChunk);
        update_world();
        apply_command_packets();
        ++game_turn;
    }
    network_game = 0;
    return 0;
}

QUIET_FUZZ_TARGET()
