// Planting mines: the walk to the spot and the mine laid at the person's feet.
#include "nav/route_requests.h"
#include "nav/route_store.h"
#include "shell/thing_creators.h"
#include "sim/person_actions.h"
#include "sim/person_items.h"
#include "sim/person_order_helpers.h"
#include "sim/weapon_choice.h"
#include "sim/weapon_pickups.h"

namespace {

constexpr int16_t kPlantedFuse = 140;
constexpr uint16_t kPlantedState = 7;

// A state with modifier bits still counts as a stationary shot, because base_state strips them
// first.
bool may_plant(const Thing& p) {
    return !(p.flags & (THING_FLAG_ACTION | THING_FLAG_DESTROYED)) && p.state != ST_DEAD &&
           p.state != ST_DIEING && base_state(p) != ST_STATIONARY_SHOT;
}

// Returns true only when a route was accepted and the planting state is set. On a failed route the
// state and goal stay as they were, but the earlier route is already freed.
bool start_plant_walk(Thing* p, int32_t x, int32_t z, int32_t face) {
    if (!may_plant(*p)) return false;
    // Cleared before the request, so the test after it sees only this request's failure.
    p->flags2 &= ~(THING_FLAG2_ROUTE_FAILED | THING_FLAG2_NO_ROUTE);
    free_route(*p);
    if (face != 0) {
        route_to_face_point(*p, route_face(face), x, z);
    } else {
        route_to_point(*p, x, z);
    }
    if (p->flags2 & THING_FLAG2_ROUTE_FAILED) return false;
    p->state = ST_GO_PLANT_MINE;
    p->state_timer = -1;
    p->sub_state = 0;
    p->near_distance = 1;
    p->goal_x = static_cast<int16_t>(x);
    p->goal_z = static_cast<int16_t>(z);
    p->flags2 |= THING_FLAG2_PLANTING;
    return true;
}

}  // namespace

void order_plant_mine(Thing* p, int32_t x, int32_t z, int32_t face) {
    start_plant_walk(p, x, z, face);
}

// Running starts only after the walk was accepted, so a refused order does not change the pace.
void order_run_plant_mine(Thing* p, int32_t x, int32_t z, int32_t face) {
    if (start_plant_walk(p, x, z, face)) make_person_run(p);
}

void plant_mine(Thing* p) {
    const int32_t mine = p->drop_weapon;
    const int16_t index =
        create_item(p->x >> 8, p->y >> 8, p->z >> 8, kItemPicture, static_cast<uint16_t>(mine));
    // Index 0 means no item was created, so there is no record to fill in.
    if (index != 0) {
        SimpleThing* s = simple_thing_at(index);
        s->frame_timer = s->frame_period = kPlantedFuse;
        s->source = p->index;
        s->age = kPlantedState;
        s->face = p->object_face;
        s->radius = kMineRadius;
    }
    change_carried_weapon(p, mine, -1, index);
    // Weapon n is carried when bit n - 1 is set: weapon 3 tests the value 4. While it is still
    // carried, it stays in hand.
    if (p->current_weapon == 0 || (p->weapons & (1u << (p->current_weapon - 1)))) return;
    if (is_player_agent(*p) && !(p->flags2 & THING_FLAG2_RUN_COMMANDS))
        agent_player(*p).agent_weapon_bytes[comcur_slot(p->comcur)] = get_nth_weapon(p->index, 1);
    p->current_weapon = 0;
}
