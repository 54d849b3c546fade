// Buildings that act: lifts, gates, doors, gun turrets and rotors.
#pragma once

#include <cstdint>

struct Thing;

// One turn of a building by its kind.
void update_building(Thing* building);

// A building that damage has destroyed blows up and is removed.
void explode_building(Thing* building);

// Lifts carry people along a chain of buildings in an invisible carrier vehicle (kind 41).
void pick_up_at_lift(Thing* lift);
// A carrier from the lift holding the person (or none, 0): the person's former mapwho
// successor, or 0 when no carrier could be made.
int16_t spawn_lift_carrier(int16_t person, Thing* lift);
void update_lift_carrier(Thing* carrier);
// Lets one passenger off at the drop cell: 1 when the carrier is empty.
int32_t unload_lift_carrier(Thing* carrier);
// Every face of the object gets the drawing mode (5 lit, 21 plain).
void set_object_face_modes(uint16_t object, uint8_t mode);

// Folding gates and double sliding doors.
void update_gate(Thing* gate);
void fold_gate_parts(const Thing* gate);
void update_sliding_door(Thing* door);
void slide_door_leaves(uint16_t object, int32_t dx, int32_t dz, int32_t side);

// Gun turrets.
void update_gun_turret(Thing* turret);
int16_t find_turret_target(Thing* turret);
int32_t aim_gun_turret(Thing* turret);
int32_t is_line_of_fire_clear(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2,
                              int32_t z2);
void fire_gun_turret(Thing* turret, int32_t shot_kind);
void turn_gun_turret(Thing* turret);
