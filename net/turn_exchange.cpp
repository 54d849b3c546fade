#include "net/turn_exchange.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/front_end_network.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "mission_ui/command_packets.h"
#include "mission_ui/message_box.h"
#include "mission_ui/mission_keys.h"
#include "net/link_waits.h"
#include "net/transport.h"
#include "shell/frame_state.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "sim/world_update.h"

namespace {
constexpr TurnExchangeCalls kQuietExchangeCalls = {
    .stop_sounds = [] {},
    .restart_level = [] {},
    .read_recorded_packet = [](uint8_t) {},
    .record_packet = [](uint8_t) {},
    .player_dropped = [](uint8_t) {},
};
}  // namespace

TurnExchangeCalls turn_exchange_calls = kQuietExchangeCalls;

void reset_turn_exchange_calls() {
    turn_exchange_calls = kQuietExchangeCalls;
}

namespace {

constexpr uint32_t kTimeoutTurn = 5;
constexpr uint32_t kGameTimeoutSeconds = 15;

#pragma pack(push, 1)
struct CompressedPacket {
    CommandSlot slot;
    uint8_t checksum;
};
#pragma pack(pop)
static_assert(sizeof(CompressedPacket) == 11);

CompressedPacket compressed_packets[kMaxPlayers];
bool left_unplayed = false;

// The message goes to the console too, where the log of a station keeps it.
void tell(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
    show_message_box(text);
}

bool is_active(int p) {
    return (active_players >> p) & 1;
}

// A name of the session table is read no further than its field.
void show_with_name(const char* format, int player) {
    char name[kPlayerNameBytes + 1] = {};
    std::memcpy(name, player_names[player], kPlayerNameBytes);
    char text[96];
    std::snprintf(text, sizeof text, format, name);
    tell(text);
}

void leave_for_front_end() {
    display_state = DISPLAY_STATE_FRONT_END;
    turn_exchange_calls.stop_sounds();
}

// Noted before the message, which holds the game a while (its clock runs on meanwhile).
void drop_player(int p) {
    turn_exchange_calls.player_dropped(static_cast<uint8_t>(p));
    show_with_name(" Player >%s< Has Timed Out", p);
    active_players = static_cast<uint8_t>(active_players & ~(1u << p));
    if (session_player_count > 0) --session_player_count;
}

// The host is gone: the game is over for this station, which goes back to the front end (its
// network debrief).
void host_lost() {
    turn_exchange_calls.player_dropped(host_player);
    tell(" Host Connection Lost");
    active_players = 0;
    leave_for_front_end();
}

// A point-to-point link that gave up holds the peer's entry of an earlier turn: the peer is
// out of the game and its stale orders are not applied. When that peer was the host, the game
// ends here as on IPX when the host is lost: no station plays on without its host.
void drop_lost_link_peers() {
    if (local_player != host_player) {
        host_lost();
        return;
    }
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (p == local_player || !is_active(p)) continue;
        std::memset(&compressed_packets[p], 0, sizeof compressed_packets[p]);
        compressed_packets[p].checksum = static_cast<uint8_t>(world_checksum);
        drop_player(p);
    }
}

int32_t exchange_compressed() {
    CompressedPacket& own = compressed_packets[local_player % kMaxPlayers];
    own.slot = command_packets[local_player % kMaxPlayers].slots[0];
    own.checksum = static_cast<uint8_t>(world_checksum);
    const int32_t r = active_players & ~(1u << (local_player % kMaxPlayers))
                          ? exchange_turn_data(compressed_packets, sizeof(CompressedPacket))
                          : 1;
    if (r == kHookAbort) drop_lost_link_peers();
    // The parallel link gives a silent peer up by the game's time-out, as IPX does; without
    // it the session's (50 s for a joining station) would hold on (the serial line's
    // protocol has its own).
    if (game_turn == kTimeoutTurn) set_exchange_timeout(kGameTimeoutSeconds);
    for (int p = 0; p < kMaxPlayers; ++p) {
        CommandPacket& packet = command_packets[p];
        packet.slots[0] = compressed_packets[p].slot;
        for (int s = 1; s < 4; ++s) packet.slots[s].order = 0;
        packet.seed = random_seed;
        packet.checksum = compressed_packets[p].checksum;
    }
    return r;
}

// A player whose station the session no longer holds is out of the game: every station's
// table is the host's of this turn, so each drops it in the same turn (one that was never in
// the session, too, rather than play on with its stale checksum).
void drop_players_not_present() {
    uint8_t present[kMaxPlayers];
    get_present_player_mask(present);
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!is_active(p) || present[p]) continue;
        drop_player(p);
        if (p == local_player) {
            tell(kTimedOutText);
            leave_for_front_end();
        }
    }
}

int32_t exchange_ipx() {
    CommandPacket& own = command_packets[local_player % kMaxPlayers];
    own.seed = random_seed;
    own.checksum = world_checksum;
    const int32_t r = exchange_turn_data(command_packets, sizeof(CommandPacket));
    if (game_turn == kTimeoutTurn) set_exchange_timeout(kGameTimeoutSeconds);
    if (r == 1 || r == -1) {
        drop_players_not_present();
    } else if (r == kHostLost) {
        host_lost();
    }
    return r;
}

bool recording_on_the_host() {
    return replay_mode == REPLAY_RECORD && network_game && local_player == host_player;
}

void compare_checksums(bool ipx) {
    const uint32_t own = ipx ? world_checksum : (world_checksum & 0xFF);
    const bool record = recording_on_the_host();
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!is_active(p)) continue;
        if (record) turn_exchange_calls.record_packet(static_cast<uint8_t>(p));
        const uint32_t theirs = command_packets[p].checksum;
        if (ipx && session_player_count > 2) {
            int same = 0;
            for (int q = 0; q < kMaxPlayers; ++q)
                same += is_active(q) && command_packets[q].checksum == theirs;
            if (same == 1) show_with_name(" Player >%s< is out of sync", p);
        }
        if (theirs != own) {
            restart_after_check_error();
            return;
        }
    }
}

}  // namespace

void exchange_turn_packets() {
    if (replay_mode == REPLAY_PLAY_BACK) {
        for (int p = 0; p < kMaxPlayers; ++p)
            if (is_active(p)) turn_exchange_calls.read_recorded_packet(static_cast<uint8_t>(p));
        compare_checksums(transport_kind == TRANSPORT_IPX);
        return;
    }
    const bool ipx = transport_kind == TRANSPORT_IPX;
    const int32_t r = ipx ? exchange_ipx() : exchange_compressed();
    // A wait the quit cut short leaves the table unfinished: this station is on its way out,
    // and its last turn is checked against nobody's. A point-to-point link's wait also ends so
    // when its peer has gone silent: that is the peer's loss, as in any turn, even when a quit
    // asked for before the wait (the last turn of a run told to stop at a turn) is pending.
    left_unplayed = r == kHookAbort && (ipx || quit_ended_last_wait());
    if (left_unplayed || display_state == DISPLAY_STATE_FRONT_END) return;
    compare_checksums(ipx);
}

bool turn_left_unplayed() {
    return left_unplayed;
}

void restart_after_check_error() {
    tell(" CHECK ERROR ");
    key_table[KEY_R] = 0;
    network_game = 2;
    // Seeded before the level start: the stations' worlds, and with them their generators,
    // have parted, and the level's pre-run turns draw numbers.
    random_seed = kRestartSeed;
    std::srand(kRestartSeed);
    turn_exchange_calls.restart_level();
    network_game = 1;
}
