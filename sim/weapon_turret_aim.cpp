// A passenger of the armed hover vehicle works its gun: the vehicle takes over the passenger's
// aim point or target and fires while the passenger holds the trigger.
#include "nav/road_vehicle_fields.h"
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/vehicle_fields.h"
#include "sim/weapon_fire.h"

namespace {

constexpr int16_t kNewPointTurns = 20000;
constexpr int16_t kNewTargetTurns = 2000;
constexpr int16_t kTurretOnAim = 24;
constexpr int16_t kTurretReload = 20;
constexpr int32_t kMaxPassengers = kThingRecords;

bool agent_not_in_squad(const Thing& p) {
    return (p.flags & THING_FLAG_PLAYER_AGENT) && !(p.flags & THING_FLAG_SQUAD_MEMBER);
}

bool squad_agent_aboard(const Thing& vehicle) {
    int32_t i = vehicle.vehicle;
    for (int32_t n = 0; n < kMaxPassengers && is_thing_index(i); ++n) {
        const Thing& p = *thing_at(i);
        if ((p.flags & THING_FLAG_PLAYER_AGENT) && (p.flags & THING_FLAG_SQUAD_MEMBER)) return true;
        i = p.next_passenger;
    }
    return false;
}

}  // namespace

void pass_aim_to_turret(Thing* vehicle, Thing* person) {
    Thing& v = *vehicle;
    Thing& p = *person;
    if (agent_not_in_squad(p) && squad_agent_aboard(v)) return;
    if (p.flags & THING_FLAG_SAP) {
        int32_t x = aim_x(v), z = aim_z(v);
        if (p.flags & THING_FLAG_PLAYER_AGENT) {
            Player& player = players[comcur_player(p.comcur) % kMaxPlayers];
            const int32_t slot = p.comcur & 3;
            x = player.agent_aim_x[slot];
            z = player.agent_aim_z[slot];
            // A height given with the point serves this one aim and is then cleared. The
            // vehicle keeps only the x and z of its aim point, so the height itself (that one,
            // or the ground's at the point + 20 without it) goes no further.
            player.agent_aim_y[slot] = 0;
        }
        if (x != aim_x(v) || z != aim_z(v)) v.previous_target = kNewPointTurns;
        v.PTARG = 0;
        set_aim_x(v, static_cast<int16_t>(x));
        set_aim_z(v, static_cast<int16_t>(z));
        v.flags |= THING_FLAG_SAP;
    } else if (p.PTARG != 0) {
        v.flags &= ~THING_FLAG_SAP;
        if (v.PTARG != p.PTARG) {
            v.previous_target = kNewTargetTurns;
            v.PTARG = p.PTARG;
        }
    }
    const bool has_aim = (v.PTARG != 0 && p.PTARG != 0) || (v.flags & THING_FLAG_SAP);
    if ((p.flags & THING_FLAG_TRIGGER) && p.weapon_timer == 0 && v.previous_target < kTurretOnAim &&
        has_aim)
        p.weapon_timer = kTurretReload;
}
