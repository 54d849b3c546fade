// The turn's target scans in a crowded block: people of two hostile groups, every one of them
// scanning for a target, among walls that hide most of them from each other. Measured as the
// cost per person as the crowd grows from 8 to 64, and as line-of-sight tests per second over
// every pair of a crowd of 32; beside them the baseline of the same pairs' squared distances.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "shell/level_arrays.h"
#include "shell/level_state.h"
#include "shell/map_grid.h"
#include "shell/map_sections.h"
#include "shell/random.h"
#include "shell/thing_pools.h"
#include "sim/collision_vectors.h"
#include "sim/group_relations.h"
#include "sim/thing_lists.h"
#include "tests/fixtures/world_things.h"

namespace {

constexpr int32_t kBlockCells = 8;
constexpr int32_t kBlockStart = 40 * 256;
constexpr uint8_t kUzi = 1;

struct Crowd {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(kDefaultMemoryPoolSize);
    std::vector<Thing*> people;
    uint16_t next_vector = 1, next_link = 1;
    bool ready = false;

    explicit Crowd(int32_t count) {
        reset_memory_arena_table();
        if (lay_out_level_arrays(memory_arena_table, buffer.data(),
                                 static_cast<uint32_t>(buffer.size()), 0) != 1)
            return;
        reset_thing_pools();
        random_seed = kInitialRandomSeed;
        std::memset(my_big_map, 0, sizeof(MapCell) * kMapCells * kMapCells);
        std::memset(groups, 0, sizeof groups);
        groups[1].enemy_groups = 1u << 2;
        groups[2].enemy_groups = 1u << 1;
        // A wall along every other cell line of the block, each with a gap of half a cell.
        for (int32_t line = 1; line < kBlockCells; line += 2) {
            const int32_t at = kBlockStart + line * 256;
            add_wall(at, kBlockStart, at, kBlockStart + kBlockCells * 256 - 128);
            add_wall(kBlockStart + 128, at, kBlockStart + kBlockCells * 256, at);
        }
        for (int32_t i = 0; i < count; ++i) {
            const int32_t x =
                kBlockStart + 40 + static_cast<int32_t>(game_random() % (kBlockCells * 256 - 80));
            const int32_t z =
                kBlockStart + 40 + static_cast<int32_t>(game_random() % (kBlockCells * 256 - 80));
            Thing& p = fixtures::place_new_thing(THING_TYPE_PERSON, 3, x, z);
            p.home_group = p.effective_group = static_cast<uint8_t>(1 + (i & 1));
            p.weapons = 1u << (kUzi - 1);
            p.current_weapon = kUzi;
            p.facing = static_cast<uint8_t>(game_random() & 7);
            people.push_back(&p);
        }
        build_thing_type_lists();
        ready = true;
    }

    ~Crowd() { reset_memory_arena_table(); }

    void add_link(int32_t cx, int32_t cz, uint16_t vector) {
        MapCell& cell = map_cell(cx, cz);
        col_vects_list[next_link] =
            ColVectLink{vector, static_cast<uint16_t>(cell.col_vect_head), 1};
        cell.col_vect_head = static_cast<int16_t>(next_link++);
        next_col_vect_list = next_link;
    }

    void add_wall(int32_t x1, int32_t z1, int32_t x2, int32_t z2) {
        const uint16_t v = next_vector++;
        col_vects[v] = ColVect{
            static_cast<int16_t>(x1), 0, static_cast<int16_t>(z1), static_cast<int16_t>(x2), 0,
            static_cast<int16_t>(z2), 0};
        next_col_vect = next_vector;
        int32_t last_cx = -1, last_cz = -1;
        for (int32_t s = 0; s <= 64; ++s) {
            const int32_t cx = (x1 + (x2 - x1) * s / 64) >> 8, cz = (z1 + (z2 - z1) * s / 64) >> 8;
            if (cx == last_cx && cz == last_cz) continue;
            add_link(cx, cz, v);
            last_cx = cx;
            last_cz = cz;
        }
    }
};

// False, with the error reported, when the crowd could not be set up.
bool crowd_ready(benchmark::State& state, const Crowd& crowd) {
    if (!crowd.ready) state.SkipWithError("the level arrays could not be laid out");
    return crowd.ready;
}

void BM_ScanTurn(benchmark::State& state) {
    Crowd crowd(static_cast<int32_t>(state.range(0)));
    if (!crowd_ready(state, crowd)) return;
    int64_t found = 0;
    for (auto _ : state) {
        for (Thing* p : crowd.people) {
            p->TARG2 = 0;
            p->PTARG = 0;
            found += scan_for_target(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["found_per_turn"] =
        static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScanTurn)->Arg(8)->Arg(16)->Arg(32)->Arg(64);

void BM_LineOfSightPairs(benchmark::State& state) {
    Crowd crowd(32);
    if (!crowd_ready(state, crowd)) return;
    int64_t seen = 0;
    for (auto _ : state) {
        for (Thing* a : crowd.people)
            for (Thing* b : crowd.people)
                if (a != b) seen += check_line_of_sight(a, b, 0x7FFFFFFF, 3) != 0;
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations() * 32 * 31);
}
BENCHMARK(BM_LineOfSightPairs);

// Baseline: the squared distance of the same pairs.
void BM_PairDistancesBaseline(benchmark::State& state) {
    Crowd crowd(32);
    if (!crowd_ready(state, crowd)) return;
    for (auto _ : state) {
        int64_t sum = 0;
        for (Thing* a : crowd.people)
            for (Thing* b : crowd.people) {
                const int64_t dx = (a->x - b->x) >> 8, dz = (a->z - b->z) >> 8;
                sum += dx * dx + dz * dz;
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 32 * 31);
}
BENCHMARK(BM_PairDistancesBaseline);

}  // namespace
