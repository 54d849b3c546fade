// Applying every player's command packet of the turn to the world.
#pragma once

void apply_command_packets();
