// Destruction of whole areas: the buildings under a big blast, and the devastation that
// flings the ground and everything near a point into the air and clears the level.
#pragma once

#include <cstdint>

struct Thing;

// A map-wide devastation in progress, counted down by the frame loop: turns left, and the
// cell it is centred on.
extern int32_t devastation_countdown;
extern int32_t devastation_x, devastation_z;
// Where the last devastation was centred, in map units; flung pieces wait by their distance.
extern int32_t devastation_centre_x, devastation_centre_z;
// No devastation under way, as at a level start.
void end_devastation();

// Every standing building but gun turrets on the cells within four of the point (map units)
// collapses; on map 11 the countdown of a devastation centred on the point's cell starts.
void collapse_buildings_around(int32_t x, int32_t y, int32_t z);
// Flings the ground and everything round the cell into the air and clears the level.
void devastate_area(int32_t cell_x, int32_t cell_z);
// The Thing's objects, and one cell's ground, as flung debris.
void fling_objects(const Thing& thing);
void fling_ground_tile(int32_t cell_x, int32_t cell_z);

void register_area_destruction_world_state();
