// Stand-in until the packet applier is built: no orders are applied.
#include "net/packet_applier.h"

void apply_command_packets() {}
