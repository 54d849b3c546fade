// The parallel-port link kit, answered over UDP on the loopback: a station is a UDP port
// (the kit's base port plus its station number) and a packet sent goes to every other
// station of the cable. GAME_PARALLEL_PORT moves the base port (tests give each run its own);
// GAME_PARALLEL_STATION fixes the station number (else the first free one from 1);
// GAME_PARALLEL_DROP_PERCENT loses packets on sending, and GAME_PARALLEL_TIME_SCALE runs
// the virtual clock faster while the kit waits.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kKitHeaderBytes = 12;
inline constexpr uint32_t kKitMostPacket = 255;
inline constexpr int32_t kKitQueueEmpty = 128;
inline constexpr int32_t kKitNotStarted = 151;
inline constexpr uint8_t kKitMostStations = 8;

int32_t radica_set_option(int32_t option, const char* text);
// 0 when the kit runs, else a status code.
int32_t radica_start(int32_t a, int32_t b);
uint8_t radica_own_station();
// kKitQueueEmpty when no received packet is queued, else 0.
int32_t radica_status();
// 0 when sent; length below 256.
int32_t radica_send(const uint8_t* packet, uint32_t length, int32_t flags);
// The oldest queued packet behind the 12-byte kit header {status, length, 0}: 0, or an
// error code when nothing is queued or the buffer (room bytes) is too small.
int32_t radica_receive(uint8_t* buffer, size_t room);
int32_t radica_shut_down();
// Waits up to the given real microseconds for a packet (the layer's idle call).
void radica_wait(uint32_t microseconds);
void set_radica_drop_percent(uint32_t percent);
