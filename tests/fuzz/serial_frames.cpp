// Bytes from a serial line as the link protocol reads them: frames whole, damaged, cut or
// run together. Nothing is read or written outside the protocol's buffers, a delivered block
// is never longer than a frame holds, and an exchange always ends.
#include <cstdint>
#include <cstring>

#include "net/serial_link_protocol.h"

namespace {

const uint8_t* input = nullptr;
size_t input_left = 0;
int polls = 0;

void discard(const uint8_t*, uint32_t) {}

uint32_t from_input(uint8_t* buffer, uint32_t count, uint32_t) {
    const uint32_t n = count < input_left ? count : static_cast<uint32_t>(input_left);
    std::memcpy(buffer, input, n);
    input += n;
    input_left -= n;
    return n;
}

// The exchange gives up after a few passes once the input has run dry.
int32_t poll_limit() {
    return input_left == 0 && ++polls > 4 ? kLinkAbort : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    LinkProtocol p;
    init_link_protocol(p);
    set_link_send_callback(p, discard);
    set_link_receive_callback(p, from_input);
    set_link_poll_hook(p, poll_limit);
    p.receive_sequence = data[0] & 0x7F;
    p.send_sequence = data[0] & 0x7F;
    input = data + 1;
    input_left = size - 1;
    polls = 0;
    const uint8_t block[8] = {0xAA, 1, 2, 3, 0xAE, 5, 6, 7};
    uint8_t buffer[16];
    uint32_t length = 0;
    for (int round = 0; round < 3 && input_left > 0; ++round) {
        if (!start_link_exchange(p, block, sizeof block)) __builtin_trap();
        if (complete_link_exchange(p, buffer, sizeof buffer, &length) == 1 && length > kFrameBytes)
            __builtin_trap();
    }
    return 0;
}
