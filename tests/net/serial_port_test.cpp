// A serial port of the game against a line whose far end the test holds: the UART and its
// interrupt fill the port's ring, the ring's limits, the rate programming and a whole
// exchange with a peer that runs the link protocol by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontend/front_end_network.h"
#include "mission_ui/command_packets.h"
#include "net/serial_link_protocol.h"
#include "net/serial_port.h"
#include "net/transport.h"
#include "net/turn_exchange.h"
#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/dos_memory.h"
#include "platform/dpmi.h"
#include "platform/interrupt_controller.h"
#include "platform/interrupts.h"
#include "platform/ports.h"
#include "platform/uart.h"
#include "shell/frame_state.h"
#include "shell/players.h"
#include "tests/fixtures/program_bounds.h"

namespace {

SerialLine* far_line = nullptr;

// The peer's side of the line, for a protocol run on a thread of its own: only the far end.
void far_send(const uint8_t* data, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) far_line->write(data[i]);
}

// Each byte is waited for as the game's side waits on the virtual clock: a round of the wait
// counts the real time it took, but no more than it asked for, so that a thread the machine
// holds up does not take its peer for silent.
uint32_t far_receive(uint8_t* buffer, uint32_t count, uint32_t milliseconds) {
    constexpr uint32_t kRoundMicroseconds = 1000;
    uint32_t n = 0;
    while (n < count) {
        uint64_t waited = 0;
        size_t got = 0;
        while ((got = far_line->read(buffer + n, 1)) == 0 && waited < milliseconds * 1000ull) {
            const auto start = std::chrono::steady_clock::now();
            far_line->wait(kRoundMicroseconds);
            const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::steady_clock::now() - start);
            waited += std::min<uint64_t>(static_cast<uint64_t>(took.count()), kRoundMicroseconds);
        }
        if (got == 0) break;
        ++n;
    }
    return n;
}

class SerialPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A machine of its own: earlier tests of the program may have used up its DOS memory.
        if (address_space_ready()) release_address_space();
        init_address_space();
        install_dos_memory();
        install_dpmi();
        interrupt_controller_attach();
        reset_serial_ports();
        set_uart_noise(0, 0);
        std::unique_ptr<SerialLine> near;
        std::string why;
        ASSERT_TRUE(open_pty_pair(near, far_, why)) << why;
        far_line = far_.get();
        attach_uart(0, std::move(near));
        port_ = open_serial_port(0);
        ASSERT_NE(port_, nullptr);
    }

    void TearDown() override {
        clock_use_virtual(false);  // a test that keeps the game's own clock may stop short
        close_serial_port(port_);
        detach_uarts();
        far_line = nullptr;
    }

    // Sends bytes from the far end and waits until the port's interrupt has taken each of them,
    // into its ring or, once the ring is full, dropped (the system may hand the line's bytes
    // over a while after they were written on a busy machine).
    void arrive(const std::string& bytes) {
        const uint32_t taken = interrupt_controller_eoi_count();
        for (char c : bytes) far_->write(static_cast<uint8_t>(c));
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::seconds(fixtures::kWallBoundSeconds);
        while (interrupt_controller_eoi_count() - taken < bytes.size() &&
               std::chrono::steady_clock::now() < until)
            uart_wait(0x3F8, 1000);
    }

    size_t pending() const {
        return (port_->write_index + kSerialRingBytes - port_->read_index) % kSerialRingBytes;
    }

    // What the far end reads: the bytes expected, waited for as long as they take to come, and
    // any that follow them within a few quiet rounds.
    std::string far_bytes(size_t expected) {
        std::string out;
        uint8_t buffer[512];
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::seconds(fixtures::kWallBoundSeconds);
        for (int idle = 0;
             out.size() < expected ? std::chrono::steady_clock::now() < until : idle < 20;) {
            const size_t n = far_->read(buffer, sizeof buffer);
            if (n == 0) {
                far_->wait(1000);
                idle += out.size() >= expected;
            }
            out.append(reinterpret_cast<char*>(buffer), n);
        }
        return out;
    }

    std::unique_ptr<SerialLine> far_;
    SerialPort* port_ = nullptr;
};

TEST_F(SerialPortTest, BytesFromTheLineReachTheRingThroughTheInterrupt) {
    EXPECT_EQ(serial_read_byte(port_), -1);
    const uint32_t eoi = interrupt_controller_eoi_count();
    arrive("AT\r");
    EXPECT_EQ(serial_read_byte(port_), 'A');
    EXPECT_EQ(serial_read_byte(port_), 'T');
    EXPECT_EQ(serial_read_byte(port_), '\r');
    EXPECT_EQ(serial_read_byte(port_), -1);
    EXPECT_EQ(interrupt_controller_eoi_count() - eoi, 3u);
}

TEST_F(SerialPortTest, BytesPutGoOutOnTheLine) {
    for (char c : std::string("hello")) serial_put_byte(port_, static_cast<uint8_t>(c));
    EXPECT_EQ(far_bytes(5), "hello");
}
// A noisy test line damages one low bit of a byte and then leaves a frame's length alone, the
// damage the link's check always sees.
TEST_F(SerialPortTest, ANoisyLineDamagesOneLowBitOncePerFrameLength) {
    const uint64_t damaged = uart_bytes_damaged();
    set_uart_noise(0, 1000);
    for (int i = 0; i < 1000; ++i) serial_put_byte(port_, 0);
    set_uart_noise(0, 0);
    const std::string bytes = far_bytes(1000);
    ASSERT_EQ(bytes.size(), 1000u);
    std::vector<size_t> hits;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b == 0) continue;
        EXPECT_LT(b, 0x80) << i;
        EXPECT_EQ(__builtin_popcount(b), 1) << i;
        hits.push_back(i);
    }
    EXPECT_EQ(hits.size(), uart_bytes_damaged() - damaged);
    EXPECT_EQ(hits.size(), 8u);  // bytes 0, 129, 258, ...: every byte may be damaged
    for (size_t k = 1; k < hits.size(); ++k) EXPECT_GE(hits[k] - hits[k - 1], 129u) << k;
}

// A full ring keeps the bytes it holds and drops those that come on top.
TEST_F(SerialPortTest, AFullRingDropsTheNewByteNotTheUnreadOnes) {
    const uint32_t overruns = serial_ring_overruns();
    std::string bytes;
    for (uint32_t i = 0; i < kSerialRingBytes + 10; ++i) bytes += static_cast<char>('a' + i % 26);
    arrive(bytes);
    for (int i = 0; i < 50; ++i) uart_wait(0x3F8, 1000);
    EXPECT_EQ(pending(), kSerialRingBytes - 1);
    EXPECT_EQ(serial_ring_overruns() - overruns, 11u);
    for (uint32_t i = 0; i < kSerialRingBytes - 1; ++i)
        ASSERT_EQ(serial_read_byte(port_), 'a' + static_cast<int>(i % 26)) << i;
    EXPECT_EQ(serial_read_byte(port_), -1);
}

TEST_F(SerialPortTest, RatesAreClampedToWhatTheDivisorGives) {
    struct Case {
        uint32_t asked, got;
        uint16_t divisor;
    };
    for (Case c : {Case{56000, 57600, 2}, Case{100, 300, 384}, Case{200000, 115200, 1},
                   Case{9600, 9600, 12}}) {
        EXPECT_EQ(serial_set_divisor(port_, c.asked), c.got);
        port_out8(0x3FB, 0x83);
        const uint16_t divisor = static_cast<uint16_t>(port_in8(0x3F8) | port_in8(0x3F9) << 8);
        port_out8(0x3FB, 0x03);
        EXPECT_EQ(divisor, c.divisor) << c.asked;
    }
    EXPECT_EQ(serial_set_baud_rate(19200, 0), 1);
    EXPECT_EQ(port_->baud_rate, 19200u);
    EXPECT_EQ(serial_set_baud_rate(19200, 4), -1);
}

TEST_F(SerialPortTest, ReopeningUsesTheSameBlockAndClosingGivesTheVectorBack) {
    close_serial_port(port_);
    EXPECT_FALSE(get_interrupt_vector(0x0C));
    EXPECT_EQ(serial_port_object(0), nullptr);
    SerialPort* again = open_serial_port(0);
    EXPECT_EQ(again, port_);
    EXPECT_TRUE(get_interrupt_vector(0x0C));
    EXPECT_EQ(open_serial_port(4), nullptr);
}

// A peer that never answers: the exchange gives up when the player aborts, and the transport
// says so, so that the peer's entry of an earlier turn is not applied as this one's.
TEST_F(SerialPortTest, AFailedExchangeIsReportedNotTakenForDone) {
    close_serial_port(port_);
    TransportConfig config = {};
    config.kind = TRANSPORT_COM1;
    ASSERT_EQ(open_transport(config), 1);
    EXPECT_EQ(get_own_player_number(), 1);
    EXPECT_EQ(get_session_player_count(), 2);
    link_hooks.exchange_idle = [] { return kHookAbort; };
    uint8_t table[2][11] = {};
    EXPECT_EQ(exchange_turn_data(table, 11), kHookAbort);
    link_hooks = {};
    uint8_t present[8];
    EXPECT_EQ(get_present_player_mask(present), -1);
    close_transport();
    port_ = open_serial_port(0);
}

// A link that gives up on its peer ends the game for the joining station, whose peer is the
// host: it goes back to the front end as a station that lost its host on IPX does. The host
// that lost its joining station drops it and plays on.
TEST_F(SerialPortTest, AStationThatLosesItsHostOverTheLineLeavesTheGame) {
    // The message that the host is lost holds its two seconds on the game's own clock.
    clock_use_virtual(true);
    close_serial_port(port_);
    TransportConfig config = {};
    config.kind = TRANSPORT_COM1;
    ASSERT_EQ(open_transport(config), 1);
    link_hooks.exchange_idle = [] { return kHookAbort; };
    const struct {
        uint8_t local;
        uint8_t active_after;
        uint8_t display_after;
    } cases[] = {{1, 0, DISPLAY_STATE_FRONT_END}, {0, 1, DISPLAY_STATE_MISSION}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.local});
        network_game = 1;
        host_player = 0;
        local_player = c.local;
        active_players = 3;
        display_state = DISPLAY_STATE_MISSION;
        exchange_turn_packets();
        EXPECT_EQ(active_players, c.active_after);
        EXPECT_EQ(display_state, c.display_after);
    }
    link_hooks = {};
    network_game = 0;
    local_player = 0;
    active_players = 1;
    close_transport();
    clock_use_virtual(false);
    port_ = open_serial_port(0);
}

// A peer gone silent (its program killed) is given up once the protocol's resends have had
// their time, however long each pass of the wait takes besides: here the idle hook shows a
// frame of 50 ms at each. Counted in resends alone, the wait lasted half as long again.
TEST_F(SerialPortTest, ASilentPeerIsGivenUpWithinTheTimeOfTheResends) {
    clock_use_virtual(true);
    set_uart_time_scale(20);
    link_hooks.exchange_idle = [] {
        clock_advance_microseconds(50000);
        return 0;
    };
    uint8_t table[2][11] = {};
    const uint64_t start = clock_microseconds();
    const int32_t r = serial_exchange(0, table, 11);
    const uint64_t waited = clock_microseconds() - start;
    link_hooks = {};
    set_uart_time_scale(1);
    clock_use_virtual(false);
    EXPECT_EQ(r, kLinkAbort);
    const uint64_t resends_time = uint64_t{kLinkMostResends} * kLinkByteMilliseconds * 1000;
    EXPECT_GE(waited, resends_time);
    EXPECT_LT(waited, resends_time + 2 * kMicrosecondsPerSecond);
}

// Both sides keep time as a program without a display does, by the waits they asked for.
TEST_F(SerialPortTest, TwoStationsSwapTheirEntries) {
    clock_use_virtual(true);
    uint8_t peer_table[2][11] = {};
    std::memset(peer_table[1], 0x5A, 11);
    std::thread peer([&] {
        LinkProtocol p;
        init_link_protocol(p);
        set_link_send_callback(p, far_send);
        set_link_receive_callback(p, far_receive);
        for (int turn = 0; turn < 3; ++turn) {
            ASSERT_TRUE(start_link_exchange(p, peer_table[1], 11));
            uint32_t length = 0;
            ASSERT_EQ(complete_link_exchange(p, peer_table[0], 11, &length), 1);
            EXPECT_EQ(length, 11u);
        }
    });
    port_->host_flag = 1;
    uint8_t table[2][11] = {};
    for (int turn = 0; turn < 3; ++turn) {
        std::memset(table[0], 0x10 + turn, 11);
        ASSERT_EQ(serial_exchange(0, table, 11), 1);
        EXPECT_EQ(table[1][0], 0x5A);
    }
    peer.join();
    clock_use_virtual(false);
    EXPECT_EQ(peer_table[0][10], 0x12);
}

}  // namespace
