/*
 * Gives the game its IPX link through a block of conventional memory and a software interrupt.
 * Installing checks for an IPX driver, finds a free interrupt, allocates and fills the block, then
 * hooks a handler that reads the block's command and sends or receives through the driver. Data
 * passes in the block itself: slot 0 goes out, later slots take what came in. File-level variables
 * hold the single installation, so a second install returns the existing block, and removal must
 * come after the game has finished with it.
 */
#include "net/ipx_launcher.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/address_space.h"
#include "platform/dpmi.h"
#include "platform/dpmi_real_mode.h"
#include "platform/interrupts.h"
#include "platform/ipx_udp.h"
#include "platform/multiplex.h"

namespace {

constexpr uint8_t kFirstLauncherInterrupt = 0x60;
constexpr uint8_t kLastLauncherInterrupt = 0x65;
constexpr uint16_t kStartSocket = 0x4545;
constexpr uint32_t kIdleWaitMicroseconds = 1000;
constexpr size_t kNumberFieldOffset = 38;

// Nonzero while the launcher is installed; both install and remove test it first.
uint32_t block_linear = 0;
uint16_t block_selector = 0;
uint8_t handler_interrupt = 0;
uint64_t damaged_packets = 0;
// Indexed like the receive slots. A poll rewrites only the entries it fills, so an entry belongs
// to a current packet only where new_packet is set.
LauncherArrival arrivals[kLauncherSlots] = {};

uint16_t swap16(uint16_t v) {
    return static_cast<uint16_t>((v >> 8) | (v << 8));
}

LauncherAddress* address_list(LauncherBlock& block) {
    return reinterpret_cast<LauncherAddress*>(reinterpret_cast<uint8_t*>(&block) +
                                              kLauncherAddressListOffset);
}

// Sends from a local copy, so writing a number into the packet leaves slot 0 unchanged for the
// next station on the list. A length of 0 or above 540 sends nothing.
void send_slot_zero(LauncherBlock& block, const uint8_t* node, const uint32_t* number) {
    const size_t length = block.length <= kLauncherSlotBytes ? block.length : 0;
    if (length == 0) return;
    uint8_t data[kLauncherSlotBytes];
    std::memcpy(data, block.slots[0], length);
    // The number occupies bytes 38 to 41, so a packet shorter than 42 bytes goes out without it.
    if (number && length >= kNumberFieldOffset + 4)
        std::memcpy(data + kNumberFieldOffset, number, 4);
    ipx_driver().send(node, data, length);
}

// A packet that does not fit a slot is dropped and counted; the receive block listens on
// (a block that completed with an error is posted again).
void poll(LauncherBlock& block) {
    // Flags the game has not read yet are lost here, so it must look at its slots before it polls
    // again.
    std::memset(block.new_packet, 0, sizeof block.new_packet);
    IpxEndpoint& driver = ipx_driver();
    bool any = false;
    for (int i = 1; i < kLauncherSlots;) {
        const int32_t n = driver.receive(block.slots[i], kLauncherSlotBytes, arrivals[i].node);
        if (n == 0) break;
        if (n < 0) {
            ++damaged_packets;
            // The index stays put, so the next packet is received into the same slot and the
            // filled slots have no gaps.
            continue;
        }
        arrivals[i].length = static_cast<uint16_t>(n);
        // The rest of the slot holds no bytes of an earlier packet.
        std::memset(block.slots[i] + n, 0, kLauncherSlotBytes - static_cast<size_t>(n));
        block.new_packet[i] = 1;
        any = true;
        ++i;
    }
    // Nothing came: the driver gives the time back to the machine for a moment.
    if (!any) driver.wait(kIdleWaitMicroseconds);
}

// The list starts at offset 640, just past slot 0, so sending does not disturb it, but a poll that
// fills slot 1 overwrites it. Even 255 entries of 14 bytes end at 4210, inside the block.
void list_send(LauncherBlock& block, bool numbered) {
    const LauncherAddress* list = address_list(block);
    for (int i = 0; i < block.list_count; ++i)
        send_slot_zero(block, list[i].node, numbered ? &list[i].value : nullptr);
}

void open_socket(LauncherBlock& block) {
    IpxEndpoint& driver = ipx_driver();
    if (!driver.open(swap16(block.socket))) {
        std::fprintf(stderr, "game: the network socket %u could not be opened\n",
                     swap16(block.socket));
        return;
    }
    // The node becomes known to the game only here; a failed open leaves the own record as it was.
    const IpxAddress& own = driver.address();
    std::memcpy(block.own_record.network, own.network, sizeof own.network);
    std::memcpy(block.own_record.node, own.node, sizeof own.node);
}

void carry_out(LauncherBlock& block) {
    switch (block.command) {
        case LAUNCHER_POLL:
            poll(block);
            break;
        case LAUNCHER_BROADCAST:
            // The broadcast address stays in the block, so a later LAUNCHER_SEND also goes to
            // every station unless the game sets a destination first.
            std::memset(block.destination_network, 0xFF, sizeof block.destination_network);
            std::memset(block.destination_node, 0xFF, sizeof block.destination_node);
            send_slot_zero(block, block.destination_node, nullptr);
            break;
        case LAUNCHER_SEND:
            send_slot_zero(block, block.destination_node, nullptr);
            break;
        case LAUNCHER_SEND_AND_POLL:
            send_slot_zero(block, block.destination_node, nullptr);
            poll(block);
            break;
        case LAUNCHER_LIST_SEND:
            list_send(block, false);
            break;
        case LAUNCHER_LIST_SEND_NUMBERED:
            list_send(block, true);
            break;
        case LAUNCHER_OPEN_SOCKET:
            open_socket(block);
            break;
        case LAUNCHER_CLOSE_SOCKET:
            ipx_driver().close();
            break;
        default:
            break;
    }
}

// Multiplex function 7A00h answers FFh in AL when an IPX driver is present.
bool multiplex_says_ipx() {
    CpuRegisters regs;
    regs.eax = 0x7A00;
    call_interrupt(kMultiplexInterrupt, regs);
    return (regs.eax & 0xFF) == 0xFF;
}

// DPMI function 0100h takes a size in 16-byte paragraphs: 16300 bytes round up to 1019. It returns
// the real-mode segment in AX and the selector in DX; segment 2000h gives linear address 131072.
// Returns 0 on failure.
uint32_t allocate_block() {
    CpuRegisters regs;
    regs.eax = 0x0100;
    regs.ebx = (sizeof(LauncherBlock) + 15) / 16;
    call_interrupt(kDpmiInterrupt, regs);
    if (regs.carry) return 0;
    block_selector = static_cast<uint16_t>(regs.edx);
    return (regs.eax & 0xFFFF) * 16u;
}

void free_block() {
    if (!block_selector) return;
    CpuRegisters regs;
    regs.eax = 0x0101;
    regs.edx = block_selector;
    call_interrupt(kDpmiInterrupt, regs);
    block_selector = 0;
}

// 0 can mean "none free" because the range starts at 60h.
uint8_t free_interrupt() {
    for (uint8_t n = kFirstLauncherInterrupt; n <= kLastLauncherInterrupt; ++n)
        if (!interrupt_service_installed(n)) return n;
    return 0;
}

// Bytes print as signed decimals with no separator: FF 00 00 01 shows as -1001.
void print_network_number(const StationRecord& own) {
    std::printf("NET ADDRESS = ");
    for (uint8_t byte : own.network) std::printf("%d", static_cast<int8_t>(byte));
    std::printf("\n");
}

}  // namespace

uint32_t install_launcher() {
    if (block_linear) return block_linear;
    if (!multiplex_says_ipx()) return 0;
    const uint8_t interrupt = free_interrupt();
    if (!interrupt) return 0;
    const uint32_t linear = allocate_block();
    LauncherBlock* block = launcher_block_at(linear);
    if (!block) return 0;
    std::memset(block, 0, sizeof *block);
    block->interrupt = interrupt;
    block->socket = swap16(kStartSocket);
    std::memcpy(block->own_record.network, ipx_driver().address().network, 4);
    handler_interrupt = interrupt;
    block_linear = linear;
    // The handler keeps the linear address and looks the block up at each interrupt, doing nothing
    // if the lookup gives null.
    set_interrupt_service(interrupt, [linear](CpuRegisters&) {
        if (LauncherBlock* b = launcher_block_at(linear)) carry_out(*b);
    });
    return linear;
}

void remove_launcher() {
    if (!block_linear) return;
    ipx_driver().close();
    // The handler goes before the memory it works on is freed.
    set_interrupt_service(handler_interrupt, {});
    free_block();
    block_linear = 0;
    handler_interrupt = 0;
}

int run_launcher(int argc, const char* const* argv, GameEntry game, bool show_address) {
    const uint32_t linear = install_launcher();
    if (!linear) return game(argc, argv);
    if (show_address) print_network_number(launcher_block_at(linear)->own_record);
    std::vector<const char*> words(argv, argv + argc);
    // Must outlive the call to the game, since the word list holds only a pointer into it.
    const std::string address = std::to_string(linear);
    words.push_back("-i");
    words.push_back(address.c_str());
    const int result = game(static_cast<int>(words.size()), words.data());
    remove_launcher();
    return result;
}

LauncherBlock* launcher_block_at(uint32_t linear) {
    if (linear == 0 || !address_space_ready()) return nullptr;
    return reinterpret_cast<LauncherBlock*>(linear_range_to_ptr(linear, sizeof(LauncherBlock)));
}

// The command travels in the block, not in registers, and the interrupt number is read from the
// block as well, so the block must be one that install_launcher filled.
void call_launcher(LauncherBlock& block, uint16_t command) {
    block.command = command;
    RealModeRegisters regs{};
    simulate_real_mode_interrupt(static_cast<uint8_t>(block.interrupt), regs);
}

uint64_t launcher_damaged_packets() {
    return damaged_packets;
}

// Slot 0 and numbers out of range get an all-zero record, whose length of 0 no session header
// fits.
const LauncherArrival& launcher_arrival(int slot) {
    static const LauncherArrival none = {};
    return slot > 0 && slot < kLauncherSlots ? arrivals[slot] : none;
}
