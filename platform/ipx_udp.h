// The IPX network driver of the machine, carried over UDP: an IPX socket is a UDP port, a
// station's node address is its IPv4 address followed by two zero bytes, and the network
// number is 0. Stations on one machine each take an address of their own in 127.0.0.0/8
// (the first free one from 127.0.0.1); a broadcast goes to every station address of the
// range. On a local network GAME_IPX_ADDRESS names the own address and GAME_IPX_BROADCAST
// the network's broadcast address.
//
// For tests the driver can lose datagrams (GAME_IPX_DROP_PERCENT, 0 to 100) and run the
// game's clock faster while it waits for the network (GAME_IPX_TIME_SCALE: on the virtual
// clock a wait of t advances it by t times the scale).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

inline constexpr size_t kIpxNodeBytes = 6;
inline constexpr size_t kIpxNetworkBytes = 4;
inline constexpr size_t kIpxMaxData = 546;           // an IPX packet's data part
inline constexpr uint8_t kIpxLoopbackStations = 16;  // 127.0.0.1 .. 127.0.0.16

struct IpxAddress {
    uint8_t network[kIpxNetworkBytes];
    uint8_t node[kIpxNodeBytes];
};

// One station's end of the network: opened on a socket, it sends and receives datagrams.
class IpxEndpoint {
  public:
    virtual ~IpxEndpoint() = default;
    virtual const IpxAddress& address() const = 0;
    // Opens the socket (host byte order); false when no address of the range is free.
    virtual bool open(uint16_t socket) = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    // Sends to a node; a node of all FF bytes is a broadcast.
    virtual void send(const uint8_t node[kIpxNodeBytes], const uint8_t* data, size_t length) = 0;
    // The next datagram that arrived, copied into buffer (room bytes): its length, 0 when
    // none is waiting, -1 when one arrived damaged (longer than the room: it is dropped).
    // The node it came from, as the network delivered it, goes into sender.
    virtual int32_t receive(uint8_t* buffer, size_t room, uint8_t sender[kIpxNodeBytes]) = 0;
    int32_t receive(uint8_t* buffer, size_t room) {
        uint8_t sender[kIpxNodeBytes];
        return receive(buffer, room, sender);
    }
    // Waits up to the given real microseconds for a datagram (the driver's idle call).
    virtual void wait(uint32_t microseconds) = 0;
    // Datagrams the loss setting dropped so far, on sending.
    virtual uint64_t dropped() const = 0;
};

std::unique_ptr<IpxEndpoint> make_ipx_endpoint();

// The machine's driver: answers the presence call of interrupt 2Fh (AX = 7A00h gives
// AL = FFh) and holds the station's endpoint. remove_ipx_driver takes it away again.
void install_ipx_driver();
void remove_ipx_driver();
bool ipx_driver_present();
IpxEndpoint& ipx_driver();

// Whether some station on this machine (any address of the loopback range) holds the socket
// (host byte order); test runs side by side use it to keep off each other's sockets.
bool ipx_socket_in_use(uint16_t socket);

// A station without a display runs its own clock as fast as its frames go, while the other
// stations of the network run beside it in real time: between the waits of an exchange (which
// keep the clock to real time already) it would take another station's second for an instant,
// and miss the sessions that station advertises. While the socket is open, this holds the
// clock to real time times the time scale; nothing happens with a display or a closed socket.
void hold_clock_to_network_time();

// Settings of the stand-in; the environment gives their start values.
void set_ipx_drop_percent(uint32_t percent);
void set_ipx_time_scale(uint32_t scale);
