// The network links of every kind behind one front end: the game opens the link the player
// chose, hosts, joins or lists sessions, and exchanges an 8-entry table each turn.
#pragma once

#include <cstdint>

#include "frontend/front_end_network.h"

// Hooks the waits of the links call; -7 from one that is honoured ends the wait with -7.
using LinkHook = int32_t (*)();
struct LinkHooks {
    LinkHook host_search, join_search, exchange_idle, modem_init, modem_dial, modem_answer,
        modem_hang_up, modem_progress, player_removed;
};
extern LinkHooks link_hooks;
inline constexpr int32_t kHookAbort = -7;
inline constexpr int32_t kHostLost = -8;

// Ticks the exchange waits before it drops silent stations; the largest value: no limit.
extern uint32_t exchange_timeout;
extern uint16_t transport_kind;
extern uint32_t launcher_block;

int32_t open_transport(const TransportConfig& config);
int32_t close_transport();
// Keeps the linear address of the block shared with the network launcher; -1 for 0.
int32_t set_launcher_block(uint32_t address);
int32_t count_transports();
// The IPX socket of a socket offset, in network byte order.
uint16_t ipx_socket_for_offset(uint16_t offset);

int32_t exchange_turn_data(void* table, int32_t entry_size);
int32_t set_exchange_timeout(uint32_t seconds);
int32_t get_present_player_mask(uint8_t present[8]);
// 1 when the last exchange of a client heard its host (on IPX, the host's advertisement of
// the session) though it may have brought no table, else 0.
int32_t host_heard_in_last_exchange();
int32_t remove_session_player(uint8_t player);

int32_t host_session(const SessionInfo& info, const char* player_name);
int32_t join_session(SessionInfo& info, const char* player_name);
int32_t list_sessions(SessionInfo* infos, int32_t count);
int32_t poll_session();
// The host of a session that exchanges nothing yet (its players have not begun) takes every
// station that asks to join, not one an exchange as its service does. IPX only; returns 1.
int32_t take_session_joins();
// A station that joined a session hears its host between exchanges, before its game begins,
// so that its table of players follows the host's: 1 while it is in the session (and on the
// host, outside a session and on the links that keep no table); once it is out, kHostLost when
// its host left the session, kDroppedFromSession when the host dropped it. IPX only.
int32_t hear_session_host();
int32_t get_session_state();
// A locked session takes no more players: its host stops advertising it and answering joins.
int32_t lock_session();
int32_t unlock_session();
int32_t get_own_player_number();
int32_t get_host_player_number();
int32_t get_session_player_count();
int32_t get_session_player_name(char* buffer, uint8_t player);
int32_t read_modem_config(const char* file_name);
// The modem on the open serial port: the modem layer's reply code, or -1 with another link.
int32_t reset_modem();
int32_t dial_modem(const char* number);
int32_t answer_modem();
int32_t hang_up_modem();
// 1 once a serial host or join has swapped the names; cleared when the peer is removed.
extern uint8_t serial_session_flag;

int32_t set_host_search_hook(LinkHook hook);
int32_t set_join_search_hook(LinkHook hook);
int32_t set_exchange_idle_hook(LinkHook hook);
int32_t set_player_removed_hook(LinkHook hook);
int32_t set_modem_init_hook(LinkHook hook);
int32_t set_modem_dial_hook(LinkHook hook);
int32_t set_modem_answer_hook(LinkHook hook);
int32_t set_modem_hangup_hook(LinkHook hook);
