#include "sim/world_simple_things.h"

#include "shell/animation_tables.h"
#include "shell/mapwho.h"
#include "shell/thing_checks.h"
#include "shell/thing_pools.h"
#include "shell/thing_states.h"
#include "shell/world_state.h"
#include "sim/building_collapse.h"
#include "sim/debris.h"
#include "sim/sim_hooks.h"
#include "sim/world_samples.h"

int16_t collapse_sound_thing = 0;

namespace {

constexpr uint16_t kRumble = 46, kCrash = 47;

bool is_person(int32_t index) {
    if (!is_thing_index(index)) return false;
    return is_person(*thing_at(index));
}

}  // namespace

void update_burning_scenery(SimpleThing* s, int16_t index) {
    if (s->state != ST_PERSON_BURNING && s->state != ST_DIEING) return;
    if (s->state == ST_PERSON_BURNING)
        sim_hooks.play_sound_at(index, kFireSound, 127, 64, 100, 0, 2);
    s->frame_timer = static_cast<int16_t>(s->frame_timer - 1);
    if (s->frame_timer == 0) burn_down_scenery(s, index);
}

void burn_down_scenery(SimpleThing* s, int16_t index) {
    s->frame = anim_start(s->anim_base);
    s->state = ST_DEAD;
    sim_hooks.stop_sample(index, kFireSound);
}

void update_carried_item(SimpleThing* item, int16_t index) {
    if (is_person(item->owner)) {
        const Thing* owner = thing_at(item->owner);
        item->x = owner->x;
        item->y = owner->y;
        item->z = owner->z;
        if (owner->state != ST_DEAD) return;
    }
    // A dead carrier drops it at the body; a carrier that is no person (none, or its record
    // freed and taken for something else) drops it where it was last carried, rather than be
    // followed by it.
    item->type = THING_TYPE_ITEM;
    link_simple_thing_to_mapwho(index);
}

void update_collapse_sound(SimpleThing* s, int16_t index) {
    if (s->state == kCollapseRumbling) {
        if (debris_idle == 0) return;
        sim_hooks.stop_sample(index, kRumble);
        sim_hooks.play_sound_at(index, kCrash, 127, 64, 100, 0, 3);
        s->state = kCollapseSettled;
        s->frame_timer = 100;
        return;
    }
    s->frame_timer = static_cast<int16_t>(s->frame_timer - 1);
    if (s->frame_timer >= 0) return;
    free_simple_thing(index);
    // Whatever its state, a freed emitter must not stay named.
    if (collapse_sound_thing == index) collapse_sound_thing = 0;
}

void register_world_simple_things_world_state() {
    register_world_variable("collapse_sound_thing", &collapse_sound_thing,
                            sizeof collapse_sound_thing);
}
