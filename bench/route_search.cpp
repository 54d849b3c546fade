// Route requests on a city-sized people's mesh (a few thousand triangles) built with the
// construction kit, beside a plain breadth-first walk over the same triangles as the
// baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "nav/funnel.h"
#include "nav/mesh.h"
#include "nav/mesh_build.h"
#include "nav/mesh_locate.h"
#include "platform/address_space.h"

namespace {

constexpr int32_t kCapacity = 8000;
constexpr int32_t kBlock = 11;  // half cells from one street crossing to the next

struct Request {
    int32_t sx, sz, gx, gz;
    int32_t start_triangle, goal_triangle;
};

uint32_t next_random(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
}

// Buildings 5 to 7 half cells square on an 11 half-cell grid, a few left out as
// squares, with the streets between them open.
void build_city() {
    init_address_space(16 * 1024 * 1024);
    start_mesh(1, kCapacity);
    std::vector<uint8_t> map(kKindMapColumns * kKindMapRows, 0);
    uint32_t seed = 7;
    for (int32_t bj = 0; bj < kKindMapRows / kBlock; ++bj) {
        for (int32_t bi = 0; bi < kKindMapColumns / kBlock; ++bi) {
            if (next_random(seed) % 7 == 0) continue;
            const int32_t width = 5 + int32_t(next_random(seed) % 3);
            for (int32_t r = bj * kBlock + 3; r < std::min(bj * kBlock + 3 + width, kKindMapRows);
                 ++r)
                for (int32_t c = bi * kBlock + 3;
                     c < std::min(bi * kBlock + 3 + width, kKindMapColumns); ++c)
                    map[r * kKindMapColumns + c] = kKindImpassable;
        }
    }
    build_mesh_from_kind_map(map.data(), 0, 0, kKindMapColumns, kKindMapRows);
    legalise_triangulation();
    prepare_mesh_edges();
}

// 256 requests whose ends lie on the mesh; fewer when most points miss it.
std::vector<Request> make_requests() {
    std::vector<Request> requests;
    uint32_t seed = 11;
    int tries = 0;
    auto street = [&] {
        const int32_t block = int32_t(next_random(seed) % (kKindMapColumns / kBlock));
        return (block * kBlock + 1) * 128 + int32_t(next_random(seed) % 200);
    };
    while (requests.size() < 256 && ++tries < 256 * 16) {
        Request r;
        r.sx = street() * 256;
        r.sz = int32_t(next_random(seed) % 32000) * 256;
        r.gx = int32_t(next_random(seed) % 32000) * 256;
        r.gz = street() * 256;
        r.start_triangle = find_triangle(r.sx, r.sz);
        r.goal_triangle = find_triangle(r.gx, r.gz);
        if (r.start_triangle >= 0 && r.goal_triangle >= 0) requests.push_back(r);
    }
    return requests;
}

struct City {
    City() {
        build_city();
        requests = make_requests();
    }
    bool ready() const { return requests.size() == 256; }
    std::vector<Request> requests;
};

City& city() {
    static City c;
    return c;
}

// False, with the error reported, when the city's mesh or its requests could not be made.
bool city_ready(benchmark::State& state, const City& c) {
    if (!c.ready()) state.SkipWithError("the requests' ends do not lie on the city's mesh");
    return c.ready();
}

void BM_RouteRequest(benchmark::State& state) {
    City& c = city();
    if (!city_ready(state, c)) return;
    size_t i = 0;
    int64_t found = 0;
    RoutePath path{};
    for (auto _ : state) {
        const Request& r = c.requests[i++ % c.requests.size()];
        find_route_points(path, r.sx, r.sz, r.gx, r.gz);
        found += path.count > 0;
        benchmark::DoNotOptimize(path.count);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["triangles"] = working_mesh().triangles_in_use;
    state.counters["found"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(BM_RouteRequest);

// Baseline: the corridor by breadth-first over open edges, with a fresh visited array.
void BM_ReferenceBreadthFirst(benchmark::State& state) {
    City& c = city();
    if (!city_ready(state, c)) return;
    const int32_t n = working_mesh().next_new_triangle;
    std::vector<int32_t> queue(kCapacity);
    std::vector<int32_t> parent(kCapacity);
    size_t i = 0;
    for (auto _ : state) {
        const Request& r = c.requests[i++ % c.requests.size()];
        std::fill(parent.begin(), parent.begin() + n, -2);
        int32_t head = 0, tail = 0;
        queue[tail++] = r.start_triangle;
        parent[r.start_triangle] = -1;
        while (head < tail) {
            const int32_t t = queue[head++];
            if (t == r.goal_triangle) break;
            const MeshTriangle& tri = mesh_triangles[t];
            for (int32_t e = 0; e < 3; ++e) {
                const int32_t nb = tri.neighbour[e];
                if (nb < 0 || !(tri.edge_flags & (1 << e)) || parent[nb] != -2) continue;
                parent[nb] = t;
                queue[tail++] = nb;
            }
        }
        benchmark::DoNotOptimize(parent[r.goal_triangle]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReferenceBreadthFirst);

}  // namespace
