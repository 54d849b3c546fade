// The players' orders: every change a player makes to the world goes through one of these,
// from the command packets, and the mission scripts use the same calls for their own go-to,
// fire, vehicle and self-destruct commands. An order only sets the person's state, targets
// and flags; the walking, shooting and boarding happen in the person's next turns. An order
// that does not suit the person (dead, burning, busy) leaves it unchanged.
#pragma once

#include <cstdint>

struct Thing;

// The order codes of a command slot (the low 15 bits of its order word).
enum PlayerOrder : uint16_t {
    ORDER_NONE = 0,
    ORDER_PLAYER_QUIT = 2,
    ORDER_GO_TO_POINT = 11,
    ORDER_WALK_DIRECTION = 12,
    ORDER_NEXT_WEAPON = 13,
    ORDER_DROP_CURRENT_WEAPON = 14,
    ORDER_PICK_UP_ITEM = 16,
    ORDER_ENTER_VEHICLE = 20,
    ORDER_EXIT_VEHICLE = 21,
    ORDER_SELECT_AGENT = 23,
    ORDER_RUN_DIRECTION = 25,
    ORDER_FIRE_AT_POINT = 26,
    ORDER_PREVIOUS_WEAPON = 27,
    ORDER_ADD_PROTECTOR = 28,
    ORDER_TOGGLE_PROTECTORS = 29,
    ORDER_FIRE_AT_THING = 30,
    ORDER_GET_ITEM = 31,
    ORDER_PLANT_MINE = 32,
    ORDER_SELECT_WEAPON = 33,
    ORDER_DROP_WEAPON = 34,
    ORDER_SET_MOOD = 35,
    ORDER_USE_VEHICLE = 36,
    ORDER_GO_TO_PERSON = 37,
    ORDER_SET_PLAYER_WORD = 38,
    ORDER_GO_TO_FACE_POINT = 39,
    ORDER_RUN_TO_POINT = 40,
    ORDER_RUN_TO_FACE_POINT = 42,
    ORDER_RUN_TO_VEHICLE = 43,
    ORDER_RUN_GET_ITEM = 44,
    ORDER_TOGGLE_SHIELD = 45,
    ORDER_RUN_PLANT_MINE = 46,
    ORDER_RUN_FIRE_AT_POINT = 47,
    ORDER_FORMATION_MOVE = 48,
    ORDER_GROUP_SELECT_WEAPON = 49,
    ORDER_USE_MEDIKIT = 50,
    ORDER_SET_GROUP_MOOD = 52,
    ORDER_RECALL_SQUAD = 53,
    ORDER_STORE_SQUAD = 54,
    ORDER_CHAT_KEY = 55,
    ORDER_FIRE_AT_FACE_POINT = 56,
    ORDER_RUN_FIRE_AT_FACE_POINT = 57,
    ORDER_PLANT_MINE_ON_FACE = 58,
    ORDER_RUN_PLANT_MINE_ON_FACE = 59,
    ORDER_SELF_DESTRUCT = 255,
};
inline constexpr uint16_t kOrderCodeMask = 0x7FFF;
inline constexpr uint16_t kOrderHeld = 0x8000;  // the channel's use button was held

// Fire flags: run as well; y names a face whose height is the aim height.
inline constexpr int32_t kFireRun = 1;
inline constexpr int32_t kFireOnFace = 2;

// Walking and running (x and z in map units; y is not used by the ground orders).
void order_go_to_point(Thing* person, int32_t x, int32_t y, int32_t z);
void order_run_to_point(Thing* person, int32_t x, int32_t y, int32_t z, int32_t player);
// The face is negated for a quad.
void order_go_to_face_point(Thing* person, int32_t x, int32_t z, int32_t face);
void order_run_to_face_point(Thing* person, int32_t x, int32_t z, int32_t face, int32_t player);
void order_walk_direction(Thing* person, int32_t dx, int32_t dy, int32_t dz);
void order_run_direction(Thing* person, int32_t dx, int32_t dy, int32_t dz, int32_t player);
// Sends the player's agents protecting the person running too.
void make_protectors_run(Thing* person, int32_t player);
// The person's guards drop their routes, to take new ones to its new goal.
void cancel_protectors_routes(Thing* person);

void fire_at_point(Thing* person, int32_t x, int32_t y, int32_t z, int32_t flags);
void fire_at_thing(Thing* person, int32_t target);
int32_t flag_firing(Thing* person);
// 1 when the current weapon is laid or used rather than fired at a target.
int32_t is_placed_weapon(Thing* person);
// 0 for the burst weapons (2 to 6, 15, 17 and 20), else 1.
int32_t is_non_burst_weapon(int32_t weapon);
void order_go_to_person(Thing* person, Thing* target);

// Vehicles.
// 1 when the person may get into the vehicle, else 0.
int32_t can_board_vehicle(Thing* person, Thing* vehicle);
void order_use_vehicle(Thing* person, Thing* vehicle);
void order_run_to_vehicle(Thing* person, Thing* vehicle, int32_t player);
// The person gets into the vehicle (only while it is idle, parked or at a stop node).
void enter_vehicle(Thing* person, Thing* vehicle);
void exit_vehicle(Thing* person);

// Weapons (the numbers of the weapon table; 0 none).
// get_nth_weapon is declared with the panel's weapon count, in sim/weapon_choice.h.
// The carried weapon `step` places on from the current one; 0 past either end.
int32_t next_carried_weapon(int32_t thing, int32_t step);
// Mode 0 toggles, 1 only puts away, 2 only takes in hand. 1 when the person ends up holding
// no weapon.
int32_t select_weapon(Thing* person, int32_t weapon, int32_t mode);

// Protection and the squad.
// The guard takes up protecting the leader.
void protect_person(Thing* guard, Thing* leader);
void order_protect_person(Thing* leader, Thing* guard);
void toggle_protectors(Thing* person, int32_t player, int32_t mode);
void assign_nearest_protector(Thing* person, int32_t player);
int32_t count_protectors(Thing* person, int32_t player);
void select_agent(int32_t thing, int32_t player);
void order_formation_move(Thing* leader, int32_t x, int32_t z);
void toggle_energy_shield(Thing* person, int32_t player);
void self_destruct(Thing* person);
void kill_leaving_players_agents(int32_t player);
