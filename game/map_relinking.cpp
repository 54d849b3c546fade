// After a map load: saved indices become current ones, light commands that name no light
// go, page-5 textures move into page 4, and buildings learn their heights.
#include <cstring>

#include "game/map_loader.h"
#include "nav/traffic_nodes.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/map_sections.h"
#include "shell/prototype_objects.h"
#include "shell/record_fields.h"
#include "shell/thing_pools.h"
#include "shell/used_things.h"
#include "shell/world_objects.h"
#include "sim/building_fields.h"

namespace {

constexpr size_t kLightCommandLight = 18;
constexpr size_t kSceneryLightNumber = 48;
constexpr size_t kBuildingHeight = 136;
constexpr size_t kMapObjectReferences = 44;  // four i16 values
constexpr uint8_t kBridge = 21;
constexpr uint8_t kMapObject = 10;
constexpr uint32_t kFirstBuildingMark = 0x10000000;
constexpr size_t kFirstBuildingByte = 88;
constexpr uint8_t kQuadNoWalkHeader = 0x10;

// Walks the used Things; the walk ends on a damaged list rather than loop.
void translate_field(void* record, size_t offset, bool positive_only) {
    const int16_t saved = record_field<int16_t>(record, offset);
    // Zero means no link and stays. With positive_only a negative value is kept as saved instead
    // of being looked up among the SimpleThings.
    if (saved == 0 || (positive_only && saved < 0)) return;
    // A saved index that no used object carries becomes 0, so no old number stays behind as a
    // link.
    set_record_field<int16_t>(record, offset, find_thing_by_file_index(saved));
}

uint8_t* full_light(uint32_t n) {
    return reinterpret_cast<uint8_t*>(full_lights) + n * kFullLightSize;
}
uint8_t* light_command(uint32_t n) {
    return reinterpret_cast<uint8_t*>(light_commands) + n * kLightCommandSize;
}

// A value from 0 up is taken as a full light's number. A negative one names a SimpleThing, and the
// light number in that record decides: -5 is judged by what SimpleThing -5 holds. The lower bound
// keeps that lookup inside the pool.
bool light_reference_is_valid(int16_t v) {
    if (v >= 0) return v <= next_full_light;
    if (v < -kSimpleThingRecords) return false;
    const uint16_t light = record_field<uint16_t>(simple_thing_at(v), kSceneryLightNumber);
    return light != 0 && light <= next_full_light;
}

// The origin of page 5 lands at (64, 160) on page 4, so a corner at (10, 20) moves to (74, 180). A
// second run would shift it again, which is why callers test for page 5 first.
void move_texture_to_page4(QuadTexture& t) {
    for (QuadTexture::Corner& c : t.corners) {
        c.u = static_cast<uint8_t>(c.u + 64);
        c.v = static_cast<uint8_t>(c.v + 160);
    }
    t.page = 4;
}

}  // namespace

// Each call walks the list from its start, and the first match wins: returning false from the
// callback ends the walk. Index 0 walks nothing and gives 0.
int16_t find_thing_by_file_index(int32_t index) {
    int16_t found = 0;
    if (index > 0) {
        for_each_used_thing([&](Thing* t, int32_t i) {
            if (t->index != index || t->type == THING_TYPE_VEHICLE_TURRET) return true;
            found = static_cast<int16_t>(i);
            return false;
        });
    } else if (index < 0) {
        for_each_used_simple_thing([&](SimpleThing* s, int32_t i) {
            if (s->index != index) return true;
            found = static_cast<int16_t>(i);
            return false;
        });
    }
    return found;
}

// Links are translated while the index fields still hold the file's numbers; only then does each
// object take its current index. If building 40 now sits at 12, a link of 40 becomes 12.
// Renumbering first would leave nothing for 40 to match.
void relink_map_things() {
    for_each_used_thing([](Thing* t, int32_t) {
        if (t->type != THING_TYPE_BUILDING) return true;
        translate_field(t, kBuildingChainPrevious, t->subtype == kBridge);
        translate_field(t, kBuildingChainNext, t->subtype == kBridge);
        return true;
    });
    for_each_used_simple_thing([](SimpleThing* s, int32_t) {
        if (s->type != kMapObject) return true;
        // Negative values are looked up too, so these four references can lead to Things or
        // SimpleThings.
        for (size_t k = 0; k < 4; ++k) translate_field(s, kMapObjectReferences + 2 * k, false);
        return true;
    });
    relink_traffic_node_links(find_thing_by_file_index);
    for_each_used_thing([](Thing* t, int32_t i) {
        if (t->type == THING_TYPE_BUILDING) t->index = static_cast<int16_t>(i);
        return true;
    });
    for_each_used_simple_thing([](SimpleThing* s, int32_t i) {
        if (s->type == kMapObject) s->index = static_cast<int16_t>(i);
        return true;
    });
    // The walk stops at the first marked building, so at most one gets these two bytes.
    for_each_used_thing([](Thing* t, int32_t) {
        if (t->type != THING_TYPE_BUILDING || !(t->flags & kFirstBuildingMark)) return true;
        set_record_field<uint8_t>(t, kFirstBuildingByte, 3);
        set_record_field<uint8_t>(t, kFirstBuildingByte + 1, 1);
        return false;
    });
    for (uint32_t q = 1; q < next_object_face4; ++q)
        if (object_faces4[q].flags & kQuadNoWalkHeader) object_faces4[q].walk_header = 0;
}

void delete_light_command(uint32_t c) {
    if (c == 0 || c >= next_light_command) return;
    for (uint32_t light = 1; light < next_full_light; ++light) {
        const uint16_t command = record_field<uint16_t>(full_light(light), kFullLightCommand);
        // Commands above c slide down one place, so the lights naming them follow: with c = 3, a
        // light naming command 5 now names 4.
        if (command > c)
            set_record_field<uint16_t>(full_light(light), kFullLightCommand, uint16_t(command - 1));
    }
    // Source and target overlap, hence memmove. With next_light_command at 10 and c = 3, the six
    // records 4 to 9 move to 3 to 8; deleting the last command moves none.
    std::memmove(light_command(c), light_command(c + 1),
                 (next_light_command - c - 1) * kLightCommandSize);
    --next_light_command;
}

void prune_light_commands() {
    for (uint32_t light = 1; light < next_full_light; ++light) {
        if (record_field<uint16_t>(full_light(light), kFullLightCommand) > next_light_command)
            set_record_field<uint16_t>(full_light(light), kFullLightCommand, 0);
    }
    // c advances only past a command that stays. After a deletion the next command sits at c and
    // must be tested itself, while the shrinking count still brings the loop to its end.
    for (uint32_t c = 1; c < next_light_command;) {
        if (light_reference_is_valid(record_field<int16_t>(light_command(c), kLightCommandLight))) {
            ++c;
        } else {
            delete_light_command(c);
        }
    }
}

void fold_page5_textures() {
    const uint32_t world = level_array_capacity(LEVEL_ARRAY_TEXTURES);
    // The count is held to the array's capacity as well, so a count that is too large cannot lead
    // past the end.
    for (uint32_t t = 1; t < next_texture && t < world; ++t)
        if (textures[t].page == 5) move_texture_to_page4(textures[t]);
    const uint32_t prototypes = level_array_capacity(LEVEL_ARRAY_PRIM4_TEXTURES);
    for (uint32_t t = 1; t < prim4_texture_count && t < prototypes; ++t)
        if (prim4_textures[t].page == 5) move_texture_to_page4(prim4_textures[t]);
}

void set_building_heights() {
    for (uint32_t c = 0; c < kMapGridCells; ++c) {
        int32_t walked = 0;
        // A cell's list mixes both kinds, with positive links for Things and negative ones for
        // SimpleThings. The step limit ends a list that loops back on itself.
        for (int32_t i = my_big_map[c].mapwho_head; i != 0 && walked < kMapwhoWalkLimit; ++walked) {
            if (i > 0) {
                // An index outside the pool ends this cell's walk before the record is touched;
                // the next cell is still done.
                if (!is_thing_index(i)) break;
                Thing* t = thing_at(i);
                // Buildings whose first object is not among those in use keep the height they
                // have.
                if (t->type == THING_TYPE_BUILDING && t->first_command > 0 &&
                    uint32_t(t->first_command) < next_object) {
                    set_record_field<int32_t>(t, kBuildingHeight,
                                              object_top(uint32_t(t->first_command)));
                }
                i = t->mapwho_next;
            } else {
                if (!is_simple_thing_index(i)) break;
                i = simple_thing_at(i)->mapwho_next;
            }
        }
    }
}
