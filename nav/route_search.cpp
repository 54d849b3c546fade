/*
 * Grows a tree of neighbouring mesh triangles, taking those nearest to route_point_a first and
 * ignoring the way already travelled, so the corridor need not be the shortest. The public
 * searches differ only in the SearchRule they hand to best_first, which expands from the start
 * until the goal tops the heap, then follows the parents back. Stamps, priorities, parents and
 * heap are shared globals: one search must finish before the next begins, with route_point_a set
 * beforehand.
 */
#include "nav/route_search.h"

#include <algorithm>
#include <cstring>

RouteEnd route_point_a;
RouteEnd route_point_b;
uint8_t visit_stamp = 255;
uint8_t triangle_stamps[kMaxMeshTriangles];
int32_t triangle_priorities[kMaxMeshTriangles];
int32_t triangle_parents[kMaxMeshTriangles];
// Slot 0 is unused, which puts the children of slot g at 2g and 2g + 1; -1 in slot 1 marks an
// empty heap.
int32_t search_heap[kSearchHeapSlots + 1] = {0, -1};
int32_t search_heap_length = 0;

namespace {

struct SearchRule {
    bool follow_link;
    bool test_edge_flags;
    uint8_t not_expanded;  // kind bits that keep a triangle from being expanded
    uint8_t not_entered;   // kind bits that keep a triangle from being reached
    bool paired;           // two triangles taken from the heap per round
};

constexpr SearchRule kPeoplePaired = {true, true, 0, 0, true};
constexpr SearchRule kPeopleSingle = {true, true, 0, 0, false};
// The Back rules let a barrier triangle be reached but not left, so the goal may be one; the
// Forward rules let it be left but not entered, so the start may be one.
constexpr SearchRule kOffroadBack = {false, true, kKindOffroadBarrier, 0, false};
constexpr SearchRule kOffroadForward = {false, true, 0, kKindOffroadBarrier, false};
constexpr SearchRule kFlyingBack = {false, false, kKindFlyingBarrier, 0, false};
constexpr SearchRule kFlyingForward = {false, false, 0, kKindFlyingBarrier, false};

int32_t priority_of(int32_t t) {
    return triangle_priorities[t];
}

void swap_search_slots(int32_t a, int32_t b) {
    std::swap(search_heap[a], search_heap[b]);
}

// Distance estimate from the nearest corner of t to route point A, in map units.
int32_t triangle_priority(int32_t t) {
    const int64_t ax = route_point_a.x >> 8;
    const int64_t ay = route_point_a.y >> 8;
    int64_t best = INT32_MAX;
    for (int32_t c = 0; c < 3; ++c) {
        const MeshPoint& p = corner_point(t, c);
        const int64_t dx = std::abs(ax - p.x), dy = std::abs(ay - p.y);
        // The larger offset plus half the smaller approximates the straight distance without a
        // root: offsets of 30 and 40 give 40 + 15 = 55, where the true length is 50.
        best = std::min(best, std::max(dx, dy) + (std::min(dx, dy) >> 1));
    }
    return static_cast<int32_t>(best);
}

// Stamping on entry, not on removal, lets a triangle into the heap once per search, so its parent
// stays fixed and the parent chain cannot loop.
void reach(int32_t n, int32_t from) {
    triangle_stamps[n] = visit_stamp;
    triangle_priorities[n] = triangle_priority(n);
    triangle_parents[n] = from;
    insert_search_heap(n);
}

void expand(int32_t c, const SearchRule& rule) {
    const MeshTriangle& tri = mesh_triangles[c];
    if (tri.kind & rule.not_expanded) return;
    for (int32_t i = 0; i < 4; ++i) {
        if (i == 3 && !rule.follow_link) break;
        const uint8_t bit = i == 3 ? kEdgeLinkOpen : uint8_t(1 << i);
        if (rule.test_edge_flags && !(tri.edge_flags & bit)) continue;
        const int32_t n = i == 3 ? tri.link : tri.neighbour[i];
        if (n < 0 || !is_triangle_index(n) || triangle_stamps[n] == visit_stamp) continue;
        if (mesh_triangles[n].kind & rule.not_entered) continue;
        reach(n, c);
    }
}

// The corridor from the goal back along the parents to the start; -1 when it would not
// fit the list.
int32_t write_corridor(int32_t goal, int32_t start, int32_t* list) {
    int32_t count = 0;
    for (int32_t t = goal;; t = triangle_parents[t]) {
        // Tested before the write, so exactly 3000 entries still fit. A goal equal to the start
        // gives one entry and the result 0.
        if (count == kCorridorCapacity) return -1;
        list[count++] = t;
        if (t == start) return count - 1;
    }
}

int32_t best_first(int32_t goal, int32_t start, int32_t* list, const SearchRule& rule) {
    if (!mesh_has_arrays() || !is_triangle_index(goal) || !is_triangle_index(start)) return -1;
    next_visit_stamp();
    clear_search_heap();
    triangle_stamps[start] = visit_stamp;
    triangle_priorities[start] = 1;
    triangle_parents[start] = start;
    insert_search_heap(start);
    for (;;) {
        const int32_t top = search_heap[1];
        if (top == goal || top == -1) break;
        const int32_t first = remove_search_heap_top();
        int32_t second = -1;
        if (rule.paired) {
            // The goal must not be taken as the second triangle: it is already stamped, could not
            // be reached again, and the search would miss it.
            if (search_heap[1] == goal) break;
            if (search_heap[1] >= 0) second = remove_search_heap_top();
        }
        expand(first, rule);
        if (second >= 0) expand(second, rule);
    }
    // Both ways out with the goal leave it in slot 1, so -1 here means the heap ran dry first.
    if (search_heap[1] == -1) return -1;
    return write_corridor(goal, start, list);
}

}  // namespace

void next_visit_stamp() {
    // Stamp 0 is skipped because the cleared array holds 0, which would make unreached triangles
    // look visited. The initial 255 makes the first search wrap and clear; after that one clearing
    // serves 255 searches.
    if (++visit_stamp == 0) {
        std::memset(triangle_stamps, 0, sizeof(triangle_stamps));
        visit_stamp = 1;
    }
}

void clear_search_heap() {
    search_heap[1] = -1;
    search_heap_length = 0;
}

void insert_search_heap(int32_t n) {
    // A full heap loses the triangle in its last slot for good.
    if (search_heap_length < kSearchHeapSlots) ++search_heap_length;
    int32_t e = search_heap_length;
    search_heap[e] = n;
    if (e == 1) return;
    // An even last slot has no sibling yet, so it is compared with its parent alone; higher up,
    // both children exist.
    if ((e & 1) == 0) {
        if (priority_of(n) > priority_of(search_heap[e / 2])) return;
        swap_search_slots(e, e / 2);
        e /= 2;
    }
    while (e != 1) {
        const int32_t sibling = e ^ 1;
        const int32_t c =
            priority_of(search_heap[sibling]) <= priority_of(search_heap[e]) ? sibling : e;
        if (priority_of(search_heap[c]) >= priority_of(search_heap[c / 2])) return;
        swap_search_slots(c, c / 2);
        e = c / 2;
    }
}

int32_t remove_search_heap_top() {
    const int32_t top = search_heap[1];
    if (search_heap_length == 0) return top;
    search_heap[1] = search_heap[search_heap_length];
    // Written after the copy, so that removing the only entry leaves -1 in slot 1, which
    // best_first reads as empty.
    search_heap[search_heap_length] = -1;
    if (--search_heap_length == 0) return top;
    int32_t g = 1;
    while (2 * g + 1 <= search_heap_length) {
        const int32_t left = 2 * g, right = 2 * g + 1;
        const int32_t pg = priority_of(search_heap[g]);
        const int32_t pl = priority_of(search_heap[left]);
        const int32_t pr = priority_of(search_heap[right]);
        int32_t child;
        if (pg < pl) {
            if (pr > pg) return top;
            child = right;
        } else {
            child = pl < pr ? left : right;
        }
        swap_search_slots(g, child);
        g = child;
    }
    // With an even length the last parent has only a left child, which the loop does not look at:
    // with 2 entries it does not run at all.
    if (2 * g == search_heap_length &&
        priority_of(search_heap[g]) >= priority_of(search_heap[2 * g]))
        swap_search_slots(g, 2 * g);
    return top;
}

int32_t search_people_paired(int32_t goal, int32_t start, int32_t* list) {
    return best_first(goal, start, list, kPeoplePaired);
}

int32_t search_people_single(int32_t goal, int32_t start, int32_t* list) {
    return best_first(goal, start, list, kPeopleSingle);
}

int32_t search_offroad_back(int32_t goal, int32_t start, int32_t* list) {
    return best_first(goal, start, list, kOffroadBack);
}

int32_t search_offroad_forward(int32_t goal, int32_t start, int32_t* list) {
    return best_first(goal, start, list, kOffroadForward);
}

int32_t search_flying_back(int32_t goal, int32_t start, int32_t* list) {
    return best_first(goal, start, list, kFlyingBack);
}

int32_t search_flying_forward(int32_t goal, int32_t start, int32_t* list) {
    return best_first(goal, start, list, kFlyingForward);
}
