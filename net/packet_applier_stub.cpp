// Stand-in until the packet applier is built: in a network game the packets are exchanged
// and compared, and every slot is emptied; no order is carried out.
#include "frontend/front_end_network.h"
#include "mission_ui/command_packets.h"
#include "net/packet_applier.h"
#include "net/turn_exchange.h"
#include "shell/services/players.h"

void apply_command_packets() {
    if (network_game && session_player_count > 1) exchange_turn_packets();
    for (CommandPacket& packet : command_packets)
        for (CommandSlot& slot : packet.slots) slot.order = 0;
}
