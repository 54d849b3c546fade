// Applying every player's command packet of the turn to the world: the one place where
// players' orders change the world. Every station runs the same pass over the same packets in
// the same order, so the world stays in step. A packet may come from a peer or a recording and
// hold anything: an order naming no agent of its player, or no Thing of the right kind, does
// nothing.
#pragma once

#include <cstdint>

// What the applier calls outside the world: the turn exchange and the chat line of the
// links, the station's sounds and order marker, and leaving a network game. Start-up fills
// them in; each default does nothing.
struct PacketApplierCalls {
    void (*exchange_turn_packets)();
    void (*edit_chat_line)(uint8_t player, uint16_t key_word);
    // A spoken announcement of the mission interface (its number).
    void (*announce)(int32_t number);
    // A sample with no owner: volume, pan, rate in percent.
    void (*play_sample)(uint16_t sample, uint8_t volume, uint8_t pan, uint16_t rate);
    // The marker of the local player's go-to point starts again.
    void (*restart_order_marker)();
    // This station leaves the network game (back to the front end, sounds stopped, the
    // session left, the modem hung up).
    void (*leave_network_game)();
    // Another player of an IPX game has left: its chat line says so ("%s %s" of its name and
    // language text 651, shown for 150 turns) and the session forgets it.
    void (*player_left)(uint8_t player);
    // Whether the link is IPX (a client's quit leaves only that client).
    bool (*link_is_ipx)();
};
extern PacketApplierCalls packet_applier_calls;
void reset_packet_applier_calls();

void apply_command_packets();

// The announcement of taking weapon w in hand, by campaign side (0 for none).
int32_t weapon_announcement(int32_t weapon, uint8_t side);
