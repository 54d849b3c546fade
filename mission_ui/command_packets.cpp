/*
 * Reserves one zero-filled packet per player, indexed by player number.
 */
#include "mission_ui/command_packets.h"

CommandPacket command_packets[kMaxPlayers] = {};
