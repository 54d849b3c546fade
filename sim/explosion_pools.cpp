/*
 * Keeps the fragments and particles of explosions in two fixed arrays whose unused records form
 * free lists through their next fields. Index 0 is never handed out, so it can mark both the end
 * of a chain and an empty pool. The heads start at 0, so init_explosion_pools or a reset must
 * chain the records before anything can be allocated.
 */
#include <cstring>

#include "shell/world_state.h"
#include "sim/explosions.h"

Fragment fragments[kFragmentRecords];
Particle particles[kParticleRecords];
uint16_t free_fragment_head = 0;
uint16_t free_particle_head = 0;

namespace {

template <class Record, size_t N>
void chain_pool(Record (&records)[N], uint16_t& head) {
    std::memset(records, 0, sizeof records);
    // The last record keeps the 0 from memset and so ends the list: four records would chain as 1,
    // 2, 3, 0.
    for (size_t i = 1; i + 1 < N; ++i) records[i].next = static_cast<uint16_t>(i + 1);
    head = 1;
}

template <class Record>
uint16_t take(Record* records, uint16_t& head) {
    const uint16_t taken = head;
    // The taken record still holds its old next, so the caller must overwrite that before linking
    // it into a chain.
    if (taken != 0) head = records[taken].next;
    return taken;
}

}  // namespace

void init_explosion_pools() {
    chain_pool(fragments, free_fragment_head);
    chain_pool(particles, free_particle_head);
}

uint16_t allocate_fragment() {
    return take(fragments, free_fragment_head);
}

uint16_t allocate_particle() {
    return take(particles, free_particle_head);
}

void free_fragment(uint16_t index) {
    if (index == 0 || index >= kFragmentRecords) return;
    fragments[index].next = free_fragment_head;
    free_fragment_head = index;
}

void free_particle(uint16_t index) {
    if (index == 0 || index >= kParticleRecords) return;
    particles[index].next = free_particle_head;
    free_particle_head = index;
}

// A reset leaves both pools empty and chained, as start-up does.
void register_explosion_world_state() {
    register_world_variable("fragments", fragments, sizeof fragments,
                            [](std::span<uint8_t>) { chain_pool(fragments, free_fragment_head); });
    register_world_variable("particles", particles, sizeof particles,
                            [](std::span<uint8_t>) { chain_pool(particles, free_particle_head); });
    register_world_variable("free_fragment_head", &free_fragment_head, sizeof free_fragment_head,
                            [](std::span<uint8_t>) { free_fragment_head = 1; });
    register_world_variable("free_particle_head", &free_particle_head, sizeof free_particle_head,
                            [](std::span<uint8_t>) { free_particle_head = 1; });
}
