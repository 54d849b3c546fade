/*
 * Makes lights from SimpleThing records and counts them down turn by turn, passing their
 * brightness to the scene through a hook until the record is freed. The base brightness, the
 * random range and the turns left are kept in the record's general fields.
 */
#include "sim/timed_lights.h"

#include "shell/random.h"
#include "shell/thing_pools.h"
#include "sim/sim_hooks.h"

int16_t create_timed_light(int32_t x, int32_t y, int32_t z, uint16_t brightness,
                           uint16_t random_range, uint16_t lifetime) {
    const int16_t index = allocate_simple_thing();
    if (!is_simple_thing_index(index)) return 0;
    SimpleThing* s = simple_thing_at(index);
    s->type = THING_TYPE_TIMED_LIGHT;
    s->x = x;
    s->y = y;
    s->z = z;
    s->value = brightness;
    s->value2 = random_range;
    s->frame_timer = static_cast<int16_t>(lifetime);
    return index;
}

void update_timed_light(SimpleThing* light, int16_t index) {
    // Counting comes before the test, so a lifetime of 3 shines at 2, 1 and 0 and is freed on the
    // fourth update.
    light->frame_timer = static_cast<int16_t>(light->frame_timer - 1);
    if (light->frame_timer < 0) {
        free_simple_thing(index);
        return;
    }
    // The random part is drawn by the world, whether or not a view shows the light.
    int32_t brightness = light->value;
    // A range of 0 would divide by zero, and it draws no random number.
    if (light->value2 != 0) brightness += game_random() % light->value2;
    sim_hooks.add_dynamic_light(
        static_cast<int16_t>(light->x >> 8), static_cast<int16_t>(light->y >> 8),
        static_cast<int16_t>(light->z >> 8), static_cast<int16_t>(brightness), 0);
}
