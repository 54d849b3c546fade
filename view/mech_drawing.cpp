#include "view/mech_drawing.h"

#include "shell/thing_pools.h"
#include "sim/mech.h"
#include "view/camera.h"
#include "view/object_emitters.h"
#include "view/raster_arith.h"

void render_mech(Thing* v) {
    const int32_t n = mech_instance_of(*v);
    if (n < 0) return;
    const MechInstance& mi = mech_arena.instances[n];
    for (int32_t i = 0; i < mi.part_count; ++i) {
        const int32_t number = mi.first_part + i;
        if (number < 0 || number >= kMechParts) return;
        const MechPart& part = mech_arena.parts[number];
        if (!part.drawn || !is_thing_index(part.thing)) continue;
        Thing* t = thing_at(part.thing);
        // The parts' heights are in the drawing's units already: they stand a ninth camera
        // height down, where other vehicles stand eight. A data file's extreme translations
        // place parts anywhere in the 32-bit range: the differences wrap as the places do.
        draw_moving_object(raster::sub32(part.position[0], camera_x),
                           raster::sub32(part.position[1], camera_height),
                           raster::sub32(part.position[2], camera_z),
                           static_cast<uint16_t>(t->first_command), t);
    }
}
