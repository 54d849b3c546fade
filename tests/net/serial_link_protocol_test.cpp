// The serial link protocol against a scripted peer: the bytes it sends are collected, the
// bytes it reads come from a script, and a time-out is the script running dry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "net/serial_link_protocol.h"

namespace {

std::vector<uint8_t> sent;
std::deque<uint8_t> script;

void record(const uint8_t* data, uint32_t length) {
    sent.insert(sent.end(), data, data + length);
}

uint32_t play(uint8_t* buffer, uint32_t count, uint32_t) {
    uint32_t n = 0;
    while (n < count && !script.empty()) {
        buffer[n++] = script.front();
        script.pop_front();
    }
    return n;
}

class LinkProtocolTest : public ::testing::Test {
  public:
    void SetUp() override {
        sent.clear();
        script.clear();
        init_link_protocol(p_);
        set_link_send_callback(p_, record);
        set_link_receive_callback(p_, play);
    }

    void feed(std::initializer_list<uint8_t> bytes) { script.insert(script.end(), bytes); }
    void feed(const std::vector<uint8_t>& bytes) {
        script.insert(script.end(), bytes.begin(), bytes.end());
    }

    // The DATA frame a peer sends of a block, with its check.
    std::vector<uint8_t> data_frame(const std::vector<uint8_t>& block, uint8_t seq) {
        uint8_t body[kFrameBytes];
        const int32_t n =
            stuff_link_block(block.data(), static_cast<uint32_t>(block.size()), body, sizeof body);
        uint8_t check = static_cast<uint8_t>(kFrameData ^ n ^ seq);
        for (int32_t i = 0; i < n; ++i) check ^= body[i];
        std::vector<uint8_t> f = {kFrameData, static_cast<uint8_t>(n),
                                  static_cast<uint8_t>(check & 0x7F), seq};
        f.insert(f.end(), body, body + n);
        return f;
    }

    // A protocol new from the port's opening that waits for a block of the given length.
    void wait_for_block(uint32_t length, uint8_t seq) {
        init_link_protocol(p_);
        set_link_send_callback(p_, record);
        set_link_receive_callback(p_, play);
        set_link_block_length(p_, length);
        p_.receive_sequence = seq;
        p_.waiting_for_data = 1;
    }

    std::vector<uint8_t> ack(uint8_t seq) {
        return {kFrameAck, link_sequence_code(p_, kFrameAck, seq)};
    }
    std::vector<uint8_t> nak(uint8_t seq) {
        return {kFrameNak, link_sequence_code(p_, kFrameNak, seq)};
    }

    LinkProtocol p_;
};

TEST_F(LinkProtocolTest, CodedSequenceBytesMatchTheTables) {
    const uint8_t acks[8] = {0x40, 0x09, 0x2A, 0x63, 0x1C, 0x55, 0x76, 0x3F};
    const uint8_t naks[8] = {0x30, 0x79, 0x5A, 0x13, 0x6C, 0x25, 0x06, 0x4F};
    for (uint8_t s = 0; s < 8; ++s) {
        EXPECT_EQ(link_sequence_code(p_, kFrameAck, s), acks[s]) << int(s);
        EXPECT_EQ(link_sequence_code(p_, kFrameNak, s), naks[s]) << int(s);
        EXPECT_EQ(link_sequence_code(p_, kFrameAck, static_cast<uint8_t>(s + 8)), acks[s]);
        EXPECT_EQ(link_code_remainder(p_, kFrameAck, acks[s]), 0);
        EXPECT_EQ(link_code_remainder(p_, kFrameNak, naks[s]), 0);
    }
}

TEST_F(LinkProtocolTest, DamagedCodesGiveTheirSyndromes) {
    struct Case {
        uint8_t code, remainder;
    };
    // ACK of 3 is 0x63: bit 0 flipped is a single error, bit 3 flipped a double one.
    for (Case c : {Case{0x62, 0x11}, Case{0x6B, 0x01}}) {
        EXPECT_EQ(link_code_remainder(p_, kFrameAck, c.code), c.remainder);
        p_.send_sequence = 3;
        feed({kFrameAck, c.code});
        EXPECT_EQ(read_link_frame(p_, 100), LINK_NOTHING);
    }
}

TEST_F(LinkProtocolTest, FrameBytesInTheBodyAreStuffed) {
    const uint8_t block[5] = {0xAA, 0xAB, 0xAC, 0xAD, 0xAE};
    ASSERT_TRUE(send_link_frame(p_, block, 5));
    const std::vector<uint8_t> body(sent.begin() + 4, sent.end());
    EXPECT_EQ(body, (std::vector<uint8_t>{0xAE, 0, 0xAE, 1, 0xAE, 2, 0xAE, 3, 0xAE, 4}));
    EXPECT_EQ(sent[1], 10);
    uint8_t check = static_cast<uint8_t>(0xAA ^ 10 ^ 0);
    for (uint8_t b : body) check ^= b;
    EXPECT_EQ(sent[2], check & 0x7F);
    uint8_t back[kFrameBytes];
    ASSERT_EQ(unstuff_link_body(body.data(), 10, back), 5u);
    EXPECT_EQ(std::memcmp(back, block, 5), 0);
}

TEST_F(LinkProtocolTest, ABlockThatCannotBeFramedIsRefused) {
    std::vector<uint8_t> block(kLinkBlockAlwaysFits, 0xAA);
    EXPECT_TRUE(send_link_frame(p_, block.data(), static_cast<uint32_t>(block.size())));
    block.assign(62, 0xAA);
    sent.clear();
    EXPECT_FALSE(start_link_exchange(p_, block.data(), static_cast<uint32_t>(block.size())));
    EXPECT_TRUE(sent.empty());
}

TEST_F(LinkProtocolTest, AnExchangeSwapsBlocksAndAnUnchangedOneGoesAsDelta) {
    const std::vector<uint8_t> mine = {1, 2, 3}, theirs = {7, 8, 9, 0xAC};
    ASSERT_TRUE(start_link_exchange(p_, mine.data(), 3));
    feed(ack(0));
    feed(data_frame(theirs, 0));
    uint8_t buffer[16];
    uint32_t length = 0;
    ASSERT_EQ(complete_link_exchange(p_, buffer, sizeof buffer, &length), 1);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::memcmp(buffer, theirs.data(), 4), 0);
    EXPECT_EQ(p_.send_sequence, 1);
    // Our ACK of the peer's frame follows our own frame.
    EXPECT_EQ(std::vector<uint8_t>(sent.end() - 2, sent.end()), ack(0));
    sent.clear();
    ASSERT_TRUE(start_link_exchange(p_, mine.data(), 3));
    EXPECT_EQ(sent, (std::vector<uint8_t>{kFrameDelta, (0xAD ^ 1) & 0x7F, 1}));
    feed(ack(1));
    feed({kFrameDelta, (0xAD ^ 1) & 0x7F, 1});
    std::memset(buffer, 0, sizeof buffer);
    ASSERT_EQ(complete_link_exchange(p_, buffer, sizeof buffer, &length), 1);
    EXPECT_EQ(std::memcmp(buffer, theirs.data(), 4), 0);
}

TEST_F(LinkProtocolTest, FramesOutOfTurnAreSortedBySequence) {
    struct Case {
        uint8_t seq;
        bool acknowledged;
        int32_t result;
    };
    p_.receive_sequence = 5;
    p_.waiting_for_data = 1;
    for (Case c : {Case{6, false, LINK_NOTHING}, Case{4, true, LINK_NOTHING},
                   Case{5, true, LINK_DATA}, Case{5, true, LINK_NOTHING}}) {
        SCOPED_TRACE(int(c.seq));
        sent.clear();
        feed(data_frame({42}, c.seq));
        const int32_t r = read_link_frame(p_, 100);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(sent == ack(c.seq), c.acknowledged);
        if (r == LINK_DATA) p_.waiting_for_data = 0;
    }
}

TEST_F(LinkProtocolTest, LineNoiseIsAnsweredWithNakOrRealigned) {
    p_.receive_sequence = 2;
    p_.waiting_for_data = 1;
    std::vector<uint8_t> bad = data_frame({1, 2, 3}, 2);
    bad[5] ^= 0x01;  // the check no longer holds
    feed(bad);
    EXPECT_EQ(read_link_frame(p_, 100), LINK_NOTHING);
    EXPECT_EQ(sent, nak(2));
    sent.clear();
    // A frame start inside a header: the frame is dropped and the new one is read whole.
    feed({0x33, kFrameData, 3});
    feed(data_frame({9}, 2));
    EXPECT_EQ(read_link_frame(p_, 100), LINK_NOTHING);
    EXPECT_EQ(read_link_frame(p_, 100), LINK_DATA);
    EXPECT_EQ(p_.last_received_data[0], 9);
}

// Every single damaged bit a line can bring (the top bit of a header byte is refused on its
// own) keeps a frame from being delivered. The block ends in 0x01, so a length cut from 11 to
// 10 still fits the check: only the block's length gives that frame away.
TEST_F(LinkProtocolTest, NoSingleDamagedBitInAFrameIsDelivered) {
    const std::vector<uint8_t> block = {0, 0, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0x01};
    const std::vector<uint8_t> frame = data_frame(block, 5);
    for (size_t at = 1; at < frame.size(); ++at) {
        for (int bit = 0; bit < 7; ++bit) {
            SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
            wait_for_block(static_cast<uint32_t>(block.size()), 5);
            std::vector<uint8_t> damaged = frame;
            damaged[at] ^= static_cast<uint8_t>(1u << bit);
            feed(damaged);
            for (int32_t r = LINK_NOTHING; r != LINK_TIMEOUT;) {
                r = read_link_frame(p_, 100);
                EXPECT_NE(r, LINK_DATA);
            }
            script.clear();
        }
    }
    // The sound frame is still taken, and one of another length is asked for again.
    wait_for_block(static_cast<uint32_t>(block.size()), 5);
    sent.clear();
    feed(data_frame({1, 2, 3}, 5));
    EXPECT_EQ(read_link_frame(p_, 100), LINK_NOTHING);
    EXPECT_EQ(sent, nak(5));
    feed(frame);
    EXPECT_EQ(read_link_frame(p_, 100), LINK_DATA);
    EXPECT_EQ(std::vector<uint8_t>(p_.last_received_data, p_.last_received_data + 11), block);
    // The peer's frame of the exchange before, sent again because our ACK was lost, may be of
    // another length: it is acknowledged again, or the peer would wait for that ACK forever.
    sent.clear();
    feed(data_frame({1, 2, 3}, 4));
    EXPECT_EQ(read_link_frame(p_, 100), LINK_NOTHING);
    EXPECT_EQ(sent, ack(4));
}

TEST_F(LinkProtocolTest, ANakOrSilenceBringsTheFrameAgain) {
    const uint8_t block[2] = {5, 6};
    ASSERT_TRUE(start_link_exchange(p_, block, 2));
    const std::vector<uint8_t> frame = sent;
    sent.clear();
    feed(nak(0));
    EXPECT_EQ(read_link_frame(p_, 100), LINK_NAKED);
    // With nothing more from the peer the exchange resends until it gives up.
    uint8_t buffer[4];
    EXPECT_EQ(complete_link_exchange(p_, buffer, sizeof buffer, nullptr), 0);
    ASSERT_EQ(sent.size(), frame.size() * 300);
    EXPECT_TRUE(std::equal(frame.begin(), frame.end(), sent.end() - frame.size()));
    EXPECT_EQ(p_.send_sequence, 0);
}

// Our block went through but the peer's frame was lost: the exchange asks for it with a NAK
// and goes on, rather than failing the turn.
TEST_F(LinkProtocolTest, SilenceAfterOurAckSendsNakNotFailure) {
    const uint8_t block[2] = {5, 6};
    ASSERT_TRUE(start_link_exchange(p_, block, 2));
    feed(ack(0));
    static LinkProtocolTest* self = nullptr;
    static int timeouts = 0;
    self = this;
    timeouts = 0;
    // After two silent passes the peer's frame arrives.
    set_link_poll_hook(p_, [] {
        if (script.empty() && ++timeouts == 3) {
            const std::vector<uint8_t> f = self->data_frame({77}, 0);
            script.insert(script.end(), f.begin(), f.end());
        }
        return 0;
    });
    sent.clear();
    uint8_t buffer[4];
    ASSERT_EQ(complete_link_exchange(p_, buffer, sizeof buffer, nullptr), 1);
    EXPECT_EQ(buffer[0], 77);
    const std::vector<uint8_t> asked = nak(0);
    EXPECT_TRUE(std::search(sent.begin(), sent.end(), asked.begin(), asked.end()) != sent.end());
}

TEST_F(LinkProtocolTest, SequencesWrapAndThePollHookCanAbort) {
    p_.send_sequence = 127;
    p_.receive_sequence = 127;
    const uint8_t block[1] = {1};
    ASSERT_TRUE(start_link_exchange(p_, block, 1));
    EXPECT_EQ(sent[3], 127);
    feed(ack(127));
    feed(data_frame({2}, 127));
    uint8_t buffer[4];
    ASSERT_EQ(complete_link_exchange(p_, buffer, sizeof buffer, nullptr), 1);
    EXPECT_EQ(p_.send_sequence, 0);
    EXPECT_EQ(p_.receive_sequence, 0);
    ASSERT_TRUE(start_link_exchange(p_, block, 1));
    set_link_poll_hook(p_, [] { return kLinkAbort; });
    EXPECT_EQ(complete_link_exchange(p_, buffer, sizeof buffer, nullptr), 0);
    EXPECT_EQ(p_.send_sequence, 0);
}

TEST_F(LinkProtocolTest, AcknowledgingAllSendsEveryCodeValue) {
    acknowledge_all_sequences(p_);
    ASSERT_EQ(sent.size(), 512u);
    for (uint32_t v = 0; v < 256; ++v)
        EXPECT_EQ(sent[2 * v + 1], link_sequence_code(p_, kFrameAck, v & 7));
}

}  // namespace
