/*
 * Runs one turn of explosions, fires and debris for the tests, and audits the pools these draw
 * their records from. A turn first lists the SimpleThings in use, then removes or updates each
 * effect, and ends with the debris and the turn counter. The audit follows the chains hanging from
 * explosions and fires, then the free chains, marking records in one set per pool. A record met
 * twice or not at all is therefore a fault, and the first fault found is returned as text.
 */
#include "tests/sim/effect_turns.h"

#include <vector>

#include "shell/frame_state.h"
#include "shell/mapwho.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "sim/debris.h"
#include "sim/effect_things.h"
#include "sim/explosions.h"
#include "sim/fire.h"

namespace {

// The records of a pool met so far.
struct Seen {
    explicit Seen(int32_t records) : marks(static_cast<size_t>(records), 0) {}
    bool insert(uint16_t i) {
        if (marks[i]) return false;
        marks[i] = 1;
        ++count;
        return true;
    }
    std::vector<char> marks;
    size_t count = 0;
};

// Walks a singly linked chain of a pool: each index in 1..records-1 seen at most once over all
// chains; false on a fault.
template <class Next>
bool walk_chain(uint16_t head, int32_t records, Seen& seen, Next next, std::string& fault,
                const char* what) {
    // Index 0 ends a chain. The range is tested before the marks are touched, and a chain that
    // loops stops at its first repeated record, so the walk ends even on damaged links.
    for (uint16_t i = head; i != 0; i = next(i)) {
        if (i >= records) {
            fault = std::string(what) + " index out of range";
            return false;
        }
        if (!seen.insert(i)) {
            fault = std::string(what) + " " + std::to_string(i) + " twice";
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<int16_t> simple_things_of(uint8_t type) {
    std::vector<int16_t> found;
    for_each_used_simple_thing([&](SimpleThing* s, int32_t index) {
        if (s->type == type) found.push_back(static_cast<int16_t>(index));
        return true;
    });
    return found;
}

std::vector<int> first_particle_types() {
    std::vector<int> types;
    for (int16_t e : simple_things_of(THING_TYPE_EXPLOSION)) {
        // value2 heads the particle chain; an explosion without particles gives 0, so the result
        // still has one entry per explosion.
        const uint16_t p = simple_thing_at(e)->value2;
        types.push_back(p == 0 ? 0 : particles[p].phwoar_type);
    }
    return types;
}

void run_effect_turn() {
    // The indices are collected first because removing a thing during the walk would change the
    // used list being walked.
    std::vector<int16_t> used;
    for_each_used_simple_thing([&](SimpleThing*, int32_t index) {
        used.push_back(static_cast<int16_t>(index));
        return true;
    });
    for (int16_t index : used) {
        SimpleThing* s = simple_thing_at(index);
        if (s->type == THING_TYPE_EXPLOSION) {
            // An explosion goes only when both its fragment chain (value) and its particle chain
            // (value2) are empty; the test precedes the update, so chains that run out in the
            // update are noticed here on the next call.
            if (s->value == 0 && s->value2 == 0) {
                remove_simple_thing(index);
            } else {
                update_explosion(s);
            }
        } else if (s->type == THING_TYPE_FLAME) {
            if (s->value == 0) {
                remove_simple_thing(index);
            } else {
                update_fire(s);
            }
        }
    }
    update_debris();
    // Advanced last, so all updates of one turn see the same number.
    ++game_turn;
}

std::string check_effect_invariants() {
    std::string fault;
    // Each set serves both the chains in use and the free chain of its pool, which is how a record
    // that is free and in use at once shows up as met twice.
    Seen fragment_seen(kFragmentRecords), particle_seen(kParticleRecords),
        flame_seen(kFlameRecords);
    const auto fragment_next = [](uint16_t i) { return fragments[i].next; };
    const auto particle_next = [](uint16_t i) { return particles[i].next; };
    const auto flame_next = [](uint16_t i) { return flames[i].next; };
    uint32_t chained_flames = 0;
    for (int16_t e : simple_things_of(THING_TYPE_EXPLOSION)) {
        const SimpleThing& s = *simple_thing_at(e);
        if (!is_linked_on_mapwho(e)) return "an explosion off its cell's list";
        if (!walk_chain(s.value, kFragmentRecords, fragment_seen, fragment_next, fault,
                        "fragment") ||
            !walk_chain(s.value2, kParticleRecords, particle_seen, particle_next, fault,
                        "particle"))
            return fault;
    }
    for (int16_t f : simple_things_of(THING_TYPE_FLAME)) {
        // The set counts over all fires, so the growth since this point is this fire's own flames.
        const size_t before = flame_seen.count;
        if (!is_linked_on_mapwho(f)) return "a fire off its cell's list";
        if (!walk_chain(simple_thing_at(f)->value, kFlameRecords, flame_seen, flame_next, fault,
                        "flame"))
            return fault;
        chained_flames += static_cast<uint32_t>(flame_seen.count - before);
    }
    if (chained_flames != flames_in_use) return "flames_in_use disagrees with the chains";
    if (!walk_chain(free_fragment_head, kFragmentRecords, fragment_seen, fragment_next, fault,
                    "free fragment") ||
        !walk_chain(free_particle_head, kParticleRecords, particle_seen, particle_next, fault,
                    "free particle") ||
        !walk_chain(free_flame_head, kFlameRecords, flame_seen, flame_next, fault, "free flame"))
        return fault;
    // Record 0 is the end mark and never chained, so a complete pool counts one less than its
    // records.
    if (fragment_seen.count != kFragmentRecords - 1) return "fragments lost";
    if (particle_seen.count != kParticleRecords - 1) return "particles lost";
    if (flame_seen.count != kFlameRecords - 1) return "flames lost";
    Seen debris_seen(kDebrisRecords);
    // A free piece of debris keeps the next free index in mode.
    const auto debris_next = [](uint16_t i) { return debris[i].mode; };
    if (!walk_chain(free_debris_head, kDebrisRecords, debris_seen, debris_next, fault,
                    "free debris"))
        return fault;
    for (uint16_t i = 1; i < kDebrisRecords; ++i) {
        // Debris in use hangs on no chain, so life must tell the two apart: zero for each piece on
        // the free chain, nonzero for the rest.
        if (debris_seen.marks[i]) {
            if (debris[i].life != 0) return "a free piece of debris is alive";
            continue;
        }
        if (debris[i].life == 0) return "a piece of debris lost";
        if (debris[i].kind < DEBRIS_SPINNING_TRIANGLE || debris[i].kind > DEBRIS_FLUNG_QUAD)
            return "a piece of debris of no kind";
    }
    // Counts SimpleThings of every type, not just effects, against the pool's own counter.
    int32_t used = 0;
    for_each_used_simple_thing([&](SimpleThing*, int32_t) {
        ++used;
        return true;
    });
    if (used != simple_things_in_use) return "SimpleThing count";
    return "";
}
