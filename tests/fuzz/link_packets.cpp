// Packets of the parallel link's turn exchange as the kit hands them over (kit header, then
// the packet): whatever their numbers say, an entry lands only in its slot of the table.
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/parallel_sessions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    std::memset(&parallel_session, 0, sizeof parallel_session);
    std::memcpy(parallel_session.header.tag, "TA", 2);
    parallel_session.header.game_id = 0x5443;
    std::strcpy(parallel_session.header.session_name, "FUZZ");
    const int32_t entry_size = data[0] % 220;
    std::vector<uint8_t> received(data + 1, data + size);
    std::vector<uint8_t> table(static_cast<size_t>(entry_size) * kLinkPlayers + 1);
    uint8_t flags[kLinkPlayers] = {};
    store_parallel_entry(received.data(), received.size(), table.data(), entry_size, flags);
    return 0;
}
