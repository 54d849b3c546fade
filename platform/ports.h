// I/O ports of the emulated machine. Each device claims a range of ports; a read or write
// to a port nobody claims reads 0xFF and is otherwise ignored, as on an empty bus. A port
// read is a pump point: busy waits on a status port see the world move.
#pragma once

#include <cstdint>
#include <functional>

using PortReader = std::function<uint8_t(uint16_t port)>;
using PortWriter = std::function<void(uint16_t port, uint8_t value)>;

void claim_ports(uint16_t first, uint16_t last, PortReader reader, PortWriter writer);
void release_ports(uint16_t first, uint16_t last);
void reset_ports();

uint8_t port_in8(uint16_t port);
void port_out8(uint16_t port, uint8_t value);
uint16_t port_in16(uint16_t port);
void port_out16(uint16_t port, uint16_t value);
