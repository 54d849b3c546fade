// Corridor searches over the working mesh: greedy best-first searches that share one stamp
// array, one priority array, one parent array and a 256-slot heap. Every search runs from
// the triangle of route_point_b to the triangle of route_point_a and measures priorities
// against route_point_a.
#pragma once

#include <cstdint>

#include "nav/mesh.h"

inline constexpr int32_t kSearchHeapSlots = 256;
// Every corridor list holds this many triangle numbers.
inline constexpr int32_t kCorridorCapacity = 3000;

struct RouteEnd {
    int32_t x;
    int32_t y;
};

extern RouteEnd route_point_a;
extern RouteEnd route_point_b;

extern uint8_t visit_stamp;
extern uint8_t triangle_stamps[kMaxMeshTriangles];
extern int32_t triangle_priorities[kMaxMeshTriangles];
extern int32_t triangle_parents[kMaxMeshTriangles];
extern int32_t search_heap[kSearchHeapSlots + 1];  // slots 1 to 256; slot 1 is the top
extern int32_t search_heap_length;

void next_visit_stamp();
void clear_search_heap();
void insert_search_heap(int32_t t);
int32_t remove_search_heap_top();

// Each takes the goal triangle, the start triangle and a list of kCorridorCapacity entries,
// and writes the corridor from the goal back to the start. The result is the number of
// steps (entries - 1), or -1 when the goal was not reached or the corridor would not fit.
int32_t search_people_paired(int32_t goal, int32_t start, int32_t* list);
int32_t search_people_single(int32_t goal, int32_t start, int32_t* list);
int32_t search_offroad_back(int32_t goal, int32_t start, int32_t* list);
int32_t search_offroad_forward(int32_t goal, int32_t start, int32_t* list);
int32_t search_flying_back(int32_t goal, int32_t start, int32_t* list);
int32_t search_flying_forward(int32_t goal, int32_t start, int32_t* list);
