/*
 * Two stations swap one block each per exchange over a lossy byte line. start_link_exchange frames
 * and sends the own block; complete_link_exchange then loops over read_link_frame, resending or
 * asking again, until that block is acknowledged and the peer's has arrived. Only then do both
 * sequence numbers step. A LinkProtocol holds what this needs: the frame kept for resends, the
 * last block in each direction, and a ring of received bytes from which a reader can take bytes
 * back.
 */
#include "net/serial_link_protocol.h"

#include <cstring>

// Until a receive callback is set, reads yield only bytes left in the history, so read_link_frame
// reports a time-out at once; sends without a callback are dropped.
LinkProtocol link_protocol = [] {
    LinkProtocol p;
    init_link_protocol(p);
    return p;
}();

namespace {

constexpr uint32_t kCodeMilliseconds = 100;
constexpr uint8_t kSequenceMask = 0x7F;
// Each of the three low sequence bits that is set XORs in its row: sequence 5 gives 0x11 ^ 0x15 =
// 0x04.
constexpr uint8_t kPatternRows[3] = {0x11, 0x19, 0x15};

uint8_t parity(uint32_t x) {
    return static_cast<uint8_t>(__builtin_popcount(x) & 1);
}

bool is_frame_start(uint8_t b) {
    return b >= kFrameData && b <= kFrameDelta;
}

uint8_t next_sequence(uint8_t s) {
    return static_cast<uint8_t>((s + 1) & kSequenceMask);
}

void build_tables(LinkProtocol& p) {
    // Four parities of the byte, one per bit. For 0x03 only the 0xAA mask leaves an odd count, so
    // the nibble is 4.
    for (uint32_t x = 0; x < 256; ++x)
        p.check_nibbles[x] = static_cast<uint8_t>(parity(x & 0xF0) | parity(x & 0xCC) << 1 |
                                                  parity(x & 0xAA) << 2 | parity(x) << 3);
    for (uint32_t s = 0; s < 8; ++s) {
        uint8_t row = 0;
        for (int bit = 0; bit < 3; ++bit)
            if (s >> bit & 1) row ^= kPatternRows[bit];
        p.patterns[s] = row;
    }
    // Five bits of t spread over bits 3-7 of the code; gather undoes it on b >> 3.
    for (uint32_t t = 0; t < 32; ++t) {
        // The low three bits of a code stay free for the sequence. For t = 2 the code is 0x80, so
        // gather[16] becomes 2.
        const uint32_t e = (t >> 1 & 1) << 7 | (t >> 4 & 1) << 6 | (t >> 3 & 1) << 5 |
                           (t >> 2 & 1) << 4 | (t & 1) << 3;
        p.spread[t] = static_cast<uint8_t>(e);
        p.gather[e >> 3] = static_cast<uint8_t>(t);
    }
}

void send_bytes(LinkProtocol& p, const uint8_t* data, uint32_t length) {
    if (p.send_callback) p.send_callback(data, length);
}

// Type, length and sequence are folded in with the body. Bit 7 is masked off because check_header
// takes a header byte of 0x80 or more for noise.
uint8_t data_check(uint8_t len, uint8_t seq, const uint8_t* body) {
    uint8_t c = static_cast<uint8_t>(kFrameData ^ len ^ seq);
    for (uint32_t i = 0; i < len; ++i) c ^= body[i];
    return c & 0x7F;
}

uint8_t delta_check(uint8_t seq) {
    return (kFrameDelta ^ seq) & 0x7F;
}

// The header bytes after a frame start: frame starts go back to the history to be read
// again; a byte of 0x80 or more is line noise that the peer must send again.
int32_t check_header(LinkProtocol& p, const uint8_t* h, uint32_t n) {
    // This scan over all header bytes comes before the noise test, since a frame start means that
    // a new frame has cut this one off. With n = 3 and the start at index 1, two bytes go back,
    // the start itself included, and no resend is asked for.
    for (uint32_t i = 0; i < n; ++i) {
        if (is_frame_start(h[i])) {
            push_back_link_bytes(p, n - i);
            return 0;
        }
    }
    for (uint32_t i = 0; i < n; ++i) {
        if (h[i] >= 0x80) {
            send_link_nak(p, p.receive_sequence);
            return 0;
        }
    }
    return 1;
}

// A sound frame of sequence seq: acknowledged unless the peer is one exchange ahead (it will
// send it again); delivered only when it is the frame this exchange waits for.
bool accept_sequence(LinkProtocol& p, uint8_t seq) {
    // With receive_sequence 5, frame 6 gets no answer, because an acknowledgement would let the
    // peer drop a block not stored here. Frame 4 is acknowledged again, as the earlier
    // acknowledgement may have been lost, but it isn't delivered. Sequence 127 is followed by 0.
    if (seq == next_sequence(p.receive_sequence)) return false;
    send_link_ack(p, seq);
    return seq == p.receive_sequence && p.waiting_for_data;
}

int32_t receive_data_frame(LinkProtocol& p, uint32_t ms) {
    uint8_t h[3];
    if (receive_link_bytes(p, h, 3, ms) < 3) return LINK_TIMEOUT;
    if (!check_header(p, h, 3)) return LINK_NOTHING;
    const uint8_t len = h[0], check = h[1], seq = h[2];
    uint8_t body[kFrameBytes];
    if (receive_link_bytes(p, body, len, ms) < len) return LINK_TIMEOUT;
    // Stuffing keeps frame starts out of a sound body, so one found here begins another frame. It
    // is pushed back with all that follows it, for the next read_link_frame to parse.
    for (uint32_t i = 0; i < len; ++i) {
        if (is_frame_start(body[i])) {
            push_back_link_bytes(p, len - i);
            return LINK_NOTHING;
        }
    }
    if (data_check(len, seq, body) != check) {
        send_link_nak(p, p.receive_sequence);
        return LINK_NOTHING;
    }
    // The seven-bit check misses some damage, a cut or lengthened frame among it: the block
    // this exchange waits for is asked for again when its length is wrong, before it is
    // acknowledged and can no longer be. Frames of other exchanges may be of another length.
    uint8_t block[kFrameBytes];
    const uint32_t n = unstuff_link_body(body, len, block);
    if (seq == p.receive_sequence && p.waiting_for_data && p.expected_length &&
        n != p.expected_length) {
        send_link_nak(p, p.receive_sequence);
        return LINK_NOTHING;
    }
    if (!accept_sequence(p, seq)) return LINK_NOTHING;
    // Stored only after acceptance, so a repeated or early frame can't overwrite the block that a
    // later delta frame refers to.
    p.last_received_length = n;
    std::memcpy(p.last_received_data, block, n);
    return LINK_DATA;
}

int32_t receive_delta_frame(LinkProtocol& p, uint32_t ms) {
    uint8_t h[2];
    if (receive_link_bytes(p, h, 2, ms) < 2) return LINK_TIMEOUT;
    if (!check_header(p, h, 2)) return LINK_NOTHING;
    if (delta_check(h[1]) != h[0]) {
        send_link_nak(p, p.receive_sequence);
        return LINK_NOTHING;
    }
    // Nothing is copied: last_received_data still holds the block of the exchange before, which is
    // the one the peer is repeating.
    return accept_sequence(p, h[1]) ? LINK_DATA : LINK_NOTHING;
}

int32_t receive_ack_frame(LinkProtocol& p, uint8_t type) {
    uint8_t code;
    // A missing code byte counts as nothing rather than a time-out, so complete_link_exchange
    // doesn't resend because of it.
    if (receive_link_bytes(p, &code, 1, kCodeMilliseconds) < 1) return LINK_NOTHING;
    if (is_frame_start(code)) {
        push_back_link_bytes(p, 1);
        return LINK_NOTHING;
    }
    if (code >= 0x80 || link_code_remainder(p, type, code) != 0) return LINK_NOTHING;
    // The code carries only three sequence bits: with send_sequence 12, any valid code whose low
    // bits are 4 matches.
    if ((code & 7) != (p.send_sequence & 7)) return LINK_NOTHING;
    return type == kFrameAck ? LINK_ACKED : LINK_NAKED;
}

}  // namespace

void init_link_protocol(LinkProtocol& p) {
    // Clears the callbacks, the poll hook and the expected block length too, so those must be set
    // after this call.
    std::memset(&p, 0, sizeof p);
    build_tables(p);
}

void set_link_send_callback(LinkProtocol& p, LinkSendBytes send) {
    p.send_callback = send;
}

void set_link_receive_callback(LinkProtocol& p, LinkReceiveBytes receive) {
    p.receive_callback = receive;
}

void set_link_poll_hook(LinkProtocol& p, LinkPollHook hook) {
    p.poll_hook = hook;
}

// A length of 0 turns the check in receive_data_frame off. The length meant is that of the block
// before stuffing.
void set_link_block_length(LinkProtocol& p, uint32_t length) {
    p.expected_length = length;
}

// The frame type goes into the upper five bits along with the sequence pattern, so the code checks
// both the type byte and the sequence.
uint8_t link_sequence_code(const LinkProtocol& p, uint8_t type, uint8_t sequence) {
    const uint8_t s = sequence & 7;
    const uint8_t t = static_cast<uint8_t>((2 * p.check_nibbles[type]) ^ p.patterns[s]) & 0x1F;
    return static_cast<uint8_t>(p.spread[t] | s);
}

// Zero for a code that link_sequence_code built for this type: gather turns the upper bits back
// into t, and the two equal values cancel.
uint8_t link_code_remainder(const LinkProtocol& p, uint8_t type, uint8_t code) {
    const uint8_t t = static_cast<uint8_t>((2 * p.check_nibbles[type]) ^ p.patterns[code & 7]);
    return static_cast<uint8_t>((t ^ p.gather[(code >> 3) & 0x1F]) & 0x1F);
}

// A byte in the reserved range becomes two: kFrameData + 2 is written as kFrameStuff, 2. Returns
// the stuffed length, or -1 when the result exceeds room, in which case out already holds a part
// of it.
int32_t stuff_link_block(const uint8_t* data, uint32_t length, uint8_t* out, uint32_t room) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const bool special = data[i] >= kFrameData && data[i] <= kFrameStuff;
        if (n + (special ? 2 : 1) > room) return -1;
        if (special) {
            out[n++] = kFrameStuff;
            out[n++] = static_cast<uint8_t>(data[i] - kFrameData);
        } else {
            out[n++] = data[i];
        }
    }
    return static_cast<int32_t>(n);
}

// The result is never longer than the body, so an output buffer of the body's length is enough. A
// stuff byte at the very end, or one followed by a value above 4, yields nothing and leaves the
// block short.
uint32_t unstuff_link_body(const uint8_t* body, uint32_t length, uint8_t* out) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (body[i] != kFrameStuff) {
            out[n++] = body[i];
        } else if (i + 1 < length) {
            const uint8_t k = body[++i];
            if (k <= 4) out[n++] = static_cast<uint8_t>(kFrameData + k);
        }
    }
    return n;
}

bool send_link_frame(LinkProtocol& p, const uint8_t* data, uint32_t length) {
    if (!data) return true;
    // A delta frame carries no data, so it is right only when the peer is known to hold this very
    // block: the last one sent must have been acknowledged and must match in length and content.
    if (p.last_sent_acknowledged && length == p.last_sent_length &&
        std::memcmp(data, p.last_sent_data, length) == 0) {
        const uint8_t seq = p.send_sequence;
        const uint8_t frame[3] = {kFrameDelta, delta_check(seq), seq};
        std::memcpy(p.held_frame, frame, 3);
        p.held_frame_length = 3;
        send_bytes(p, frame, 3);
        return true;
    }
    uint8_t frame[kFrameBytes];
    const int32_t len =
        stuff_link_block(data, length, frame + kFrameHeaderBytes, kFrameBytes - kFrameHeaderBytes);
    // A block that does not fit a frame is refused whole: a cut one would be taken as sound.
    if (len < 0) return false;
    // Cleared only once the block is known to fit, so a refused block leaves the state as it was.
    // It stays clear until LINK_ACKED, which keeps an unconfirmed block from being referred to by
    // a delta frame.
    p.last_sent_acknowledged = 0;
    const uint8_t seq = p.send_sequence;
    frame[0] = kFrameData;
    frame[1] = static_cast<uint8_t>(len);
    frame[2] = data_check(frame[1], seq, frame + kFrameHeaderBytes);
    frame[3] = seq;
    // The frame is kept byte for byte, so a resend has the same sequence and the peer can
    // recognise a repeat.
    p.held_frame_length = kFrameHeaderBytes + static_cast<uint32_t>(len);
    std::memcpy(p.held_frame, frame, p.held_frame_length);
    p.last_sent_length = length;
    std::memcpy(p.last_sent_data, data, length);
    send_bytes(p, frame, p.held_frame_length);
    return true;
}

void resend_link_frame(LinkProtocol& p) {
    if (p.held_frame_length) send_bytes(p, p.held_frame, p.held_frame_length);
}

void send_link_ack(LinkProtocol& p, uint8_t sequence) {
    const uint8_t frame[2] = {kFrameAck, link_sequence_code(p, kFrameAck, sequence)};
    send_bytes(p, frame, 2);
}

void send_link_nak(LinkProtocol& p, uint8_t sequence) {
    const uint8_t frame[2] = {kFrameNak, link_sequence_code(p, kFrameNak, sequence)};
    send_bytes(p, frame, 2);
}

// Codes hold just three sequence bits, so this sends each of the eight possible codes 32 times,
// and one of them matches whatever sequence the peer waits on.
void acknowledge_all_sequences(LinkProtocol& p) {
    for (uint32_t v = 0; v < 256; ++v) send_link_ack(p, static_cast<uint8_t>(v));
}

// Returns after one frame, sound or not. Each noise byte skipped starts the wait anew, so the
// total time can exceed milliseconds.
int32_t read_link_frame(LinkProtocol& p, uint32_t milliseconds) {
    for (;;) {
        uint8_t type;
        if (receive_link_bytes(p, &type, 1, milliseconds) < 1) return LINK_TIMEOUT;
        switch (type) {
            case kFrameData:
                return receive_data_frame(p, milliseconds);
            case kFrameDelta:
                return receive_delta_frame(p, milliseconds);
            case kFrameAck:
            case kFrameNak:
                return receive_ack_frame(p, type);
            default:
                break;  // noise between frames
        }
    }
}

bool start_link_exchange(LinkProtocol& p, const uint8_t* data, uint32_t length) {
    if (!send_link_frame(p, data, length)) return false;
    p.waiting_for_ack = 1;
    return true;
}

// Returns 1 when both directions are done, or 0 on an abort or after kLinkMostResends tries. On 0
// neither sequence number moves and buffer is left untouched.
int32_t complete_link_exchange(LinkProtocol& p, uint8_t* buffer, uint32_t room,
                               uint32_t* length_out) {
    p.waiting_for_data = 1;
    uint32_t resends = 0;
    for (;;) {
        switch (read_link_frame(p, kLinkByteMilliseconds)) {
            case LINK_TIMEOUT:
                // Our block is through but the peer's frame was lost: asking for it again at
                // once beats waiting for the peer's own time-out, which may never be in step.
                if (p.waiting_for_ack) {
                    resend_link_frame(p);
                } else {
                    send_link_nak(p, p.receive_sequence);
                }
                ++resends;
                break;
            case LINK_DATA:
                p.waiting_for_data = 0;
                break;
            case LINK_ACKED:
                p.waiting_for_ack = 0;
                p.last_sent_acknowledged = 1;
                break;
            case LINK_NAKED:
                // Once the block is acknowledged the peer has it, so a late request for it is
                // ignored.
                if (p.waiting_for_ack) {
                    resend_link_frame(p);
                    ++resends;
                }
                break;
            default:
                break;
        }
        // Asked after every frame or time-out and before the test for completion, so an abort wins
        // even over an exchange that has just finished.
        if (p.poll_hook && p.poll_hook() == kLinkAbort) return 0;
        if (resends >= kLinkMostResends) return 0;
        if (!p.waiting_for_ack && !p.waiting_for_data) break;
    }
    // Both numbers step together and only here, which keeps the two stations on the same exchange.
    p.receive_sequence = next_sequence(p.receive_sequence);
    p.send_sequence = next_sequence(p.send_sequence);
    // A block longer than room is cut, but length_out gets its full length: 40 bytes into a room
    // of 32 copies 32 and reports 40.
    const uint32_t n = p.last_received_length < room ? p.last_received_length : room;
    std::memcpy(buffer, p.last_received_data, n);
    if (length_out) *length_out = p.last_received_length;
    return 1;
}

uint32_t receive_link_bytes(LinkProtocol& p, uint8_t* buffer, uint32_t count,
                            uint32_t milliseconds) {
    uint32_t got = 0;
    // Bytes that were pushed back are read first, in their old order. The indices are masked to
    // the 256-byte ring, and equal masked indices mean that it is empty.
    while (got < count && (p.history_read & 0xFF) != (p.history_write & 0xFF))
        buffer[got++] = p.history[p.history_read++ & 0xFF];
    if (got == count || !p.receive_callback) return got;
    const uint32_t n = p.receive_callback(buffer + got, count - got, milliseconds);
    // Fresh bytes are recorded and at once marked as read, so that push_back_link_bytes can return
    // them by moving the read index alone.
    for (uint32_t i = 0; i < n; ++i) p.history[p.history_write++ & 0xFF] = buffer[got + i];
    p.history_read = p.history_write;
    return got + n;
}

// Only bytes just read may be returned, and fewer than 256 of them: a full turn of the ring would
// look empty.
void push_back_link_bytes(LinkProtocol& p, uint32_t n) {
    p.history_read -= n;
}
