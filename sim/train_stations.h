// Railway lines and the trains on them. A line is a chain of buildings linked through their
// next and previous linked-building words, with a station at each end; at level start every
// station at the start of a chain is tied to the platform quads of the track beside it, and up
// to ten trains of four carriages are made at those stations.
#pragma once

#include <cstdint>

#include "sim/building_collapse.h"

struct Thing;

// A station so flagged is not used.
inline constexpr uint32_t kStationUnused = 0x08000000;
inline constexpr int32_t kMaxTrains = 10;
inline constexpr int32_t kTrainCarriages = 4;
inline constexpr int32_t kCarriageSpacing = 550;  // map units along +z from the station

// Trains made so far at this level.
extern uint16_t train_count;

// Level start, before the pools are set up: train_count back to 0, then
// link_stations_to_tracks (the level preparation's init_stations).
void init_stations();
void link_stations_to_tracks();
// 1 when the station found its track and both platform quads, else 0.
int32_t link_station_to_track(Thing* station);
// The nearest track building (kind 47) within 15 cells of (x, z) map units, or 0.
int16_t find_nearest_track(int32_t x, int32_t z);
// The first station (in used-list order) still without a train, or null.
Thing* find_train_station();
// A carriage of the model (dx, dz) map units from that station; 0 when none was made.
int16_t create_train_carriage(int32_t dx, int32_t dz, uint8_t model);
// Level start, after the pools are set up.
void create_trains();

void register_train_world_state();

// The key of a station's platform building.
inline constexpr uint8_t kPlatformKey = 2;
