/*
 * Holds the table through which lower code calls upward, filled at first with entries that do
 * nothing or return 0, so callers need no null test before the real ones are set.
 */
#include "shell/world_hooks.h"

namespace {

void no_person_stats(Thing*) {}
int16_t no_speed(uint8_t) {
    return 0;
}
uint16_t no_anim_start(uint8_t, uint8_t) {
    return 0;
}
uint16_t no_anim_tmap(uint16_t) {
    return 0;
}

constexpr WorldServiceHooks kNoWorldServiceHooks = {no_person_stats, no_speed, no_anim_start,
                                                    no_anim_tmap};

}  // namespace

WorldServiceHooks world_service_hooks = kNoWorldServiceHooks;

void reset_world_service_hooks() {
    world_service_hooks = kNoWorldServiceHooks;
}
