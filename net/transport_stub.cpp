// Stand-in until the links are built: no link is ever open. The launcher address is kept
// only; nothing reads through it.
#include "net/transport.h"

namespace {
uint32_t launcher_block = 0;
}

int32_t close_transport() {
    return 1;
}

int32_t set_launcher_block(uint32_t address) {
    if (address == 0) return -1;
    launcher_block = address;
    return 1;
}
