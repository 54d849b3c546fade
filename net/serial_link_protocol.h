// The link protocol of a serial line: each turn the two stations swap one block. A block
// goes out framed, with a check value and a sequence number; the receiver acknowledges it,
// an unchanged block goes as a 3-byte DELTA frame, and a lost or damaged frame is sent again.
// The protocol reads and writes bytes through callbacks, so it knows nothing of ports.
#pragma once

#include <cstdint>

inline constexpr uint8_t kFrameData = 0xAA;
inline constexpr uint8_t kFrameAck = 0xAB;
inline constexpr uint8_t kFrameNak = 0xAC;
inline constexpr uint8_t kFrameDelta = 0xAD;
inline constexpr uint8_t kFrameStuff = 0xAE;
inline constexpr uint32_t kFrameBytes = 127;
inline constexpr uint32_t kFrameHeaderBytes = 4;
// Blocks this long or shorter always fit a frame, however their bytes stuff.
inline constexpr uint32_t kLinkBlockAlwaysFits = 61;
inline constexpr int32_t kLinkAbort = -7;
// How long a frame's next byte is waited for, and how many times an exchange sends its frame
// again (or asks for the peer's) before it gives the peer up.
inline constexpr uint32_t kLinkByteMilliseconds = 100;
inline constexpr uint32_t kLinkMostResends = 300;

enum LinkFrameResult : int32_t {
    LINK_NOTHING = 0,
    LINK_TIMEOUT = 1,
    LINK_DATA = 2,
    LINK_ACKED = 3,
    LINK_NAKED = 4,
};

using LinkSendBytes = void (*)(const uint8_t* data, uint32_t length);
using LinkReceiveBytes = uint32_t (*)(uint8_t* buffer, uint32_t count, uint32_t milliseconds);
using LinkPollHook = int32_t (*)();

struct LinkProtocol {
    uint8_t send_sequence;
    uint8_t receive_sequence;
    uint32_t waiting_for_ack;
    uint32_t waiting_for_data;
    uint8_t held_frame[kFrameBytes];
    uint32_t held_frame_length;  // 0: nothing held
    uint32_t last_sent_length;
    uint8_t last_sent_data[kFrameBytes];
    uint32_t last_sent_acknowledged;
    uint32_t last_received_length;
    uint32_t expected_length;  // 0: a block of any length is taken
    uint8_t last_received_data[kFrameBytes];
    LinkSendBytes send_callback;
    LinkReceiveBytes receive_callback;
    LinkPollHook poll_hook;
    uint8_t history[256];
    uint32_t history_write;
    uint32_t history_read;
    uint8_t check_nibbles[256];
    uint8_t patterns[8];
    uint8_t spread[32];
    uint8_t gather[32];
};

// The game's one protocol, constructed at start-up and initialised again at every port open.
extern LinkProtocol link_protocol;

void init_link_protocol(LinkProtocol& p);
void set_link_send_callback(LinkProtocol& p, LinkSendBytes send);
void set_link_receive_callback(LinkProtocol& p, LinkReceiveBytes receive);
void set_link_poll_hook(LinkProtocol& p, LinkPollHook hook);
// The length every block from the peer has (0: any). A frame whose check holds but whose block
// is of another length was damaged on the way: it is answered with NAK, not acknowledged.
void set_link_block_length(LinkProtocol& p, uint32_t length);

// Sends the block and waits for its acknowledgement; false when the block cannot be framed
// (its stuffed form is longer than a frame holds).
bool start_link_exchange(LinkProtocol& p, const uint8_t* data, uint32_t length);
// Waits until the own block is acknowledged and the peer's has come: 1, with the peer's
// block in buffer (at most room bytes; length_out is its whole length), or 0 on failure.
int32_t complete_link_exchange(LinkProtocol& p, uint8_t* buffer, uint32_t room,
                               uint32_t* length_out);

bool send_link_frame(LinkProtocol& p, const uint8_t* data, uint32_t length);
void send_link_ack(LinkProtocol& p, uint8_t sequence);
void send_link_nak(LinkProtocol& p, uint8_t sequence);
void resend_link_frame(LinkProtocol& p);
// One ACK of every code value, which releases a peer waiting for an acknowledgement.
void acknowledge_all_sequences(LinkProtocol& p);
// A frame from the line: a LinkFrameResult. Delivered data lands in last_received_data.
int32_t read_link_frame(LinkProtocol& p, uint32_t milliseconds);

// The coded sequence byte of an ACK or NAK, and its decoding: the remainder, 0 when sound.
uint8_t link_sequence_code(const LinkProtocol& p, uint8_t type, uint8_t sequence);
uint8_t link_code_remainder(const LinkProtocol& p, uint8_t type, uint8_t code);
// The stuffed form of a block: its length, or -1 when it would pass room bytes.
int32_t stuff_link_block(const uint8_t* data, uint32_t length, uint8_t* out, uint32_t room);
uint32_t unstuff_link_body(const uint8_t* body, uint32_t length, uint8_t* out);

uint32_t receive_link_bytes(LinkProtocol& p, uint8_t* buffer, uint32_t count,
                            uint32_t milliseconds);
void push_back_link_bytes(LinkProtocol& p, uint32_t n);
