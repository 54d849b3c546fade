/*
 * Calls the register function of each effect module in turn, so one call at set-up covers them
 * all; a new module with state needs its line here.
 */
#include "sim/effect_world_state.h"

#include "sim/area_destruction.h"
#include "sim/craters.h"
#include "sim/debris.h"
#include "sim/effect_detail.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/weapon_flamer.h"

void register_effect_world_state() {
    register_effect_detail_world_state();
    register_explosion_world_state();
    register_debris_world_state();
    register_crater_world_state();
    register_area_destruction_world_state();
    register_fire_world_state();
    register_flamer_world_state();
}
