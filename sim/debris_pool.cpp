/*
 * Hands out debris records from a fixed pool and holds the scanner areas waiting in a ring. The
 * free records form a chain through `mode`, taken from and given back to at its head, so neither
 * step searches. Index 0 stands for no record and ends the chain.
 */
#include <cstring>

#include "shell/world_state.h"
#include "sim/debris.h"

DebrisPiece debris[kDebrisRecords];
uint16_t free_debris_head = 0;
int32_t debris_idle = 1;
ReshadeQueue reshade_queue;

void init_debris_pool() {
    std::memset(debris, 0, sizeof debris);
    // The last link written is 1022 to 1023; record 1023 keeps the 0 of the memset and so ends the
    // chain.
    for (int32_t i = 1; i + 1 < kDebrisRecords; ++i) debris[i].mode = static_cast<uint16_t>(i + 1);
    free_debris_head = 1;
    debris_idle = 1;
    reshade_queue = {};
}

uint16_t allocate_debris() {
    const uint16_t taken = free_debris_head;
    // The record still has life 0, so updates pass over it until its maker sets a life.
    if (taken != 0) free_debris_head = debris[taken].mode;
    return taken;
}

void free_debris(uint16_t index) {
    if (index == 0 || index >= kDebrisRecords) return;
    // This overwrites the drawing mode, so a caller that still needs the piece copies it first.
    debris[index].mode = free_debris_head;
    debris[index].life = 0;
    free_debris_head = index;
}

void queue_reshade(int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
    const uint8_t next = static_cast<uint8_t>((reshade_queue.write + 1) % kReshadeQueueSize);
    // One slot stays unused to tell full from empty: the ring holds at most 127 areas.
    if (next == reshade_queue.read) return;
    reshade_queue.areas[reshade_queue.write] = {
        static_cast<uint8_t>(2 * z0), static_cast<uint8_t>(2 * x0), static_cast<uint8_t>(2 * z1),
        static_cast<uint8_t>(2 * x1)};
    reshade_queue.write = next;
}

// A reset leaves the pool empty and chained, as start-up does.
void register_debris_world_state() {
    register_world_variable("debris", debris, sizeof debris,
                            [](std::span<uint8_t>) { init_debris_pool(); });
    register_world_variable("free_debris_head", &free_debris_head, sizeof free_debris_head,
                            [](std::span<uint8_t>) { free_debris_head = 1; });
    register_world_variable("debris_idle", &debris_idle, sizeof debris_idle,
                            [](std::span<uint8_t>) { debris_idle = 1; });
    register_world_variable("reshade_queue", &reshade_queue, sizeof reshade_queue);
}
