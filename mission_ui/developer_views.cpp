#include "mission_ui/developer_views.h"

#include "shell/services/level_arrays.h"
#include "shell/services/world_objects.h"

uint8_t debug_display = 0;

namespace {

constexpr uint32_t kWatchedQuad = 759;
int32_t watch_armed = 0;
uint16_t watched_value = 0;

// The third point of the watched quad, or 0 while the store has no such quad.
uint16_t watched_field() {
    if (!object_faces4 || kWatchedQuad >= level_array_capacity(LEVEL_ARRAY_OBJECT_FACES4)) return 0;
    return object_faces4[kWatchedQuad].points[2];
}

}  // namespace

int32_t watch_quad_field(const char*, int32_t flag, int32_t) {
    if (flag) {
        watch_armed = 1;
        watched_value = watched_field();
        return 0;
    }
    if (!watch_armed) return 0;
    const uint16_t now = watched_field();
    if (now == watched_value) return 0;
    watched_value = now;
    return 1;
}
