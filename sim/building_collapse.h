// Buildings that collapse: the faces crumble into debris, what stands round the building is
// crushed, the road through it is blocked and the walking mesh reopened over its cells.
#pragma once

#include <cstdint>

struct Thing;

// Building kinds that collapse or behave differently here.
inline constexpr uint8_t BUILDING_LIFT = 20;
inline constexpr uint8_t BUILDING_BRIDGE = 21;
inline constexpr uint8_t BUILDING_STATION = 28;
inline constexpr uint8_t BUILDING_CHAINED = 29;
inline constexpr uint8_t BUILDING_GUN_TURRET = 32;
inline constexpr uint8_t BUILDING_SLIDING_DOOR = 37;
inline constexpr uint8_t BUILDING_TRACK = 47;

// Collapses the building at the collapse point (map units). A building already destroyed
// only blocks its road and passes the collapse on along its chain.
void collapse_building(int32_t x, int32_t y, int32_t z, int16_t building);
// Turns the building's faces into crumbling debris and crushes what stands round it.
void collapse_faces(int16_t building, int32_t x, int32_t y, int32_t z);
// Puts the people standing on the building's faces down on the ground.
void drop_people_from_building(int16_t building);
// Whether a walk-face reference (a triangle, or a negated quad) is one of the building's.
bool is_walk_face_of_building(int16_t walk_face, int16_t building);

// Fields of a building's Thing that only buildings use.
int16_t building_chain_next(const Thing& building);
int16_t building_chain_previous(const Thing& building);
int16_t building_road_node(const Thing& building, int32_t k);  // k = 0 to 3

// The states of a collapse's sound emitter: rumbling, then the crash once the debris rests.
inline constexpr uint16_t kCollapseRumbling = 1, kCollapseSettled = 2;
