#include "sim/station_stop_points.h"

#include "nav/road_vehicle_fields.h"
#include "shell/thing_pools.h"
#include "sim/building_collapse.h"
#include "sim/world_faces.h"

namespace {

// Nearness is judged in steps of two cells.
constexpr int32_t kTwoCellsShift = 17;

// The piece at the end of the chain in one direction. A link of 0, a node reference (negative)
// or anything but a building ends the chain; a chain that loops back is left after as many
// steps as there are Things.
const Thing& chain_end(const Thing& piece, bool forward) {
    const Thing* end = &piece;
    for (int32_t steps = 0; steps < kThingRecords; ++steps) {
        const int16_t link = forward ? chain_next(*end) : chain_prev(*end);
        if (!is_thing_index(link) || thing_at(link)->type != THING_TYPE_BUILDING) break;
        end = thing_at(link);
    }
    return *end;
}

int64_t squared_steps(const Thing& a, const Thing& b) {
    const int64_t dx = (a.x - b.x) >> kTwoCellsShift, dz = (a.z - b.z) >> kTwoCellsShift;
    return dx * dx + dz * dz;
}

}  // namespace

const Thing* station_of_face(int32_t face) {
    const ObjectFace4* quad = face < 0 ? quad_face(-face) : nullptr;
    const WorldObject* object = quad != nullptr ? world_object(quad->object) : nullptr;
    if (object == nullptr || !is_thing_index(object->owner)) return nullptr;
    const Thing* owner = thing_at(object->owner);
    return owner->type == THING_TYPE_BUILDING && owner->subtype == BUILDING_BRIDGE ? owner
                                                                                   : nullptr;
}

bool train_stop_point(int32_t face, const Thing& vehicle, int32_t& x, int32_t& z) {
    const Thing* station = station_of_face(face);
    if (station == nullptr) return false;
    const Thing& first = chain_end(*station, false);
    const Thing& last = chain_end(*station, true);
    const Thing& stop = squared_steps(last, vehicle) < squared_steps(first, vehicle) ? last : first;
    x = stop.x >> 8;
    z = stop.z >> 8;
    return true;
}
