// A building's collapse: its sound, its road, the chain of buildings joined to it, and the
// crater and rubble it leaves.
#include "sim/building_collapse.h"

#include "nav/traffic_nodes.h"
#include "shell/map_grid.h"
#include "shell/mapwho.h"
#include "shell/random.h"
#include "shell/record_fields.h"
#include "shell/start_up_settings.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "sim/building_fields.h"
#include "sim/cell_walk.h"
#include "sim/craters.h"
#include "sim/explosions.h"
#include "sim/object_corners.h"
#include "sim/sim_hooks.h"
#include "sim/world_simple_things.h"

namespace {

constexpr size_t kRoadNodes = 140;  // four node indices

constexpr uint16_t kCollapseSample = 45;
constexpr uint16_t kRumbleSample = 46;
constexpr uint8_t kRoadDetour = 0x40;
constexpr uint8_t kNoScarObject = 0x01;  // of a WorldObject's flags byte
constexpr uint16_t kSwayingMap = 9;
constexpr int32_t kCollapseCraterSize = 3;
constexpr int32_t kRubbleExplosions = 32;
// Centres the rubble's random spread (0 to 255, times 256) on the building, so that it falls
// around it rather than to one side.
constexpr int32_t kCollapseRubbleCentring = 0x7F00;
constexpr int32_t kStationSearch = 8;

bool is_building(int32_t index) {
    return is_thing_index(index) && thing_at(index)->type == THING_TYPE_BUILDING;
}

void sound_the_collapse(const Thing& b) {
    if (is_simple_thing_index(collapse_sound_thing) &&
        simple_thing_at(collapse_sound_thing)->type == THING_TYPE_SOUND_EMITTER) {
        SimpleThing& e = *simple_thing_at(collapse_sound_thing);
        int32_t x = b.x, z = b.z;
        move_simple_thing(&e, x, b.y, z);
        e.state = kCollapseRumbling;
        return;
    }
    sim_hooks.play_sound_at(b.index, kCollapseSample, 127, 64, 100, 0, kPlayRestart);
    const int16_t e =
        sim_hooks.create_sound_emitter(b.x >> 8, b.y >> 8, b.z >> 8, kRumbleSample, 127, -1);
    if (e == 0 || !is_simple_thing_index(e)) return;
    simple_thing_at(e)->state = kCollapseRumbling;
    collapse_sound_thing = e;
}

// Links node `from` to node `to` in its first free slot, unless a slot links there already.
void link_nodes(TrafficNode* from, int16_t to) {
    for (int slot = 0; slot < 4; ++slot) {
        if (from->links[slot] == -to) return;
        if (from->links[slot] == 0) {
            from->links[slot] = static_cast<int16_t>(-to);
            from->link_kinds[slot] = kRoadDetour;
            return;
        }
    }
}

void unlink_nodes(TrafficNode* from, int16_t to) {
    for (int slot = 0; slot < 4; ++slot) {
        if (from->links[slot] == -to) {
            from->links[slot] = 0;
            return;
        }
    }
}

// The road through the building is blocked; traffic is sent round by the detour links.
void block_road(const Thing& b) {
    int16_t node[4];
    for (int k = 0; k < 4; ++k) {
        node[k] = building_road_node(b, k);
        if (TrafficNode* n = traffic_node(node[k])) n->flags |= NODE_BLOCKED;
    }
    TrafficNode* first = traffic_node(node[0]);
    TrafficNode* third = traffic_node(node[2]);
    if (first != nullptr && traffic_node(node[1]) != nullptr) link_nodes(first, node[1]);
    if (third != nullptr && traffic_node(node[3]) != nullptr) link_nodes(third, node[3]);
    if (first != nullptr && node[3] != 0) unlink_nodes(first, node[3]);
    if (third != nullptr && node[1] != 0) unlink_nodes(third, node[1]);
}

void clear_road_links_to(int16_t building) {
    for (int32_t n = 1; n < next_traffic; ++n)
        for (int16_t& link : traffic_nodes[n].links)
            if (link == building) link = 0;
}

void ruin(int16_t index, int32_t x, int32_t y, int32_t z) {
    Thing& t = *thing_at(index);
    t.flags |= THING_FLAG_DESTROYED;
    collapse_faces(index, x, y, z);
    t.type = THING_TYPE_RUIN;
}

// Collapses the buildings joined to this one in one direction, up to the first destroyed.
void collapse_chain(const Thing& b, bool forward, int32_t x, int32_t y, int32_t z) {
    int16_t last = b.index;
    int16_t link = forward ? building_chain_next(b) : building_chain_previous(b);
    for (int32_t walked = 0; walked < kThingRecords; ++walked) {
        if (link < 0 && b.subtype == BUILDING_BRIDGE) clear_road_links_to(last);
        if (!is_building(link)) return;
        const Thing& next = *thing_at(link);
        if (next.flags & THING_FLAG_DESTROYED) return;
        ruin(link, x, y, z);
        last = link;
        link = forward ? building_chain_next(next) : building_chain_previous(next);
    }
}

// A track takes the first standing station within 8 cells down with it.
void collapse_nearby_station(const Thing& track) {
    const int32_t cx = track.x >> 16, cz = track.z >> 16;
    for (int32_t x = cx - kStationSearch; x <= cx + kStationSearch; ++x) {
        for (int32_t z = cz - kStationSearch; z <= cz + kStationSearch; ++z) {
            for (int16_t index : things_on_cell(x, z)) {
                if (!is_building(index)) continue;
                const Thing& s = *thing_at(index);
                if (s.subtype != BUILDING_STATION || (s.flags & THING_FLAG_DESTROYED)) continue;
                collapse_building(x * 256, 0, z * 256, index);
                return;
            }
        }
    }
}

bool leaves_scar(const Thing& b) {
    if (map_number == kSwayingMap) return true;
    const WorldObject* first = store_object(b.first_command);
    // The object's flags byte is the first of the bytes the view and destruction keep.
    return first == nullptr || !(first->view_bytes[0] & kNoScarObject);
}

void scar_ground(const Thing& b, int32_t x, int32_t z) {
    deform_ground(b.x >> 16, b.z >> 16, kCollapseCraterSize);
    for (int32_t k = 0; k < kRubbleExplosions; ++k) {
        const int32_t rz = (z + (game_random() & 255)) * 256 - kCollapseRubbleCentring;
        const int32_t rx = (x + (game_random() & 255)) * 256 - kCollapseRubbleCentring;
        create_explosion(rx, 0, rz, kExplosionRubble);
    }
}

}  // namespace

int16_t building_chain_next(const Thing& building) {
    return record_field<int16_t>(&building, kBuildingChainNext);
}
int16_t building_chain_previous(const Thing& building) {
    return record_field<int16_t>(&building, kBuildingChainPrevious);
}
int16_t building_road_node(const Thing& building, int32_t k) {
    return record_field<int16_t>(&building, kRoadNodes + 2 * static_cast<size_t>(k));
}

void collapse_building(int32_t x, int32_t y, int32_t z, int16_t building) {
    if (!is_building(building) &&
        !(is_thing_index(building) && thing_at(building)->type == THING_TYPE_RUIN))
        return;
    Thing& b = *thing_at(building);
    sound_the_collapse(b);
    block_road(b);
    if (b.subtype == BUILDING_LIFT || b.subtype == BUILDING_BRIDGE ||
        b.subtype == BUILDING_STATION || b.subtype == BUILDING_CHAINED) {
        collapse_chain(b, true, x, y, z);
        collapse_chain(b, false, x, y, z);
    }
    if (b.subtype == BUILDING_TRACK) collapse_nearby_station(b);
    if (b.flags & THING_FLAG_DESTROYED) return;
    if (leaves_scar(b)) scar_ground(b, x, z);
    ruin(building, x, y, z);
}
