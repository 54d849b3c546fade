// The whole check of a level file image before any of it is used.
#include <cstring>
#include <utility>

#include "game/level_loader.h"
#include "shell/animation_tables.h"
#include "shell/data_file_loading.h"
#include "shell/level_records.h"
#include "shell/map_grid.h"
#include "shell/prototype_objects.h"
#include "shell/record_fields.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/world_objects.h"

namespace {

// The records lie in the file as they do in memory, so a changed size of one of these structs
// moves everything this check expects after it.
constexpr uint32_t kThingBytes = sizeof(Thing);
constexpr uint32_t kMatrixBytes = 36;
constexpr uint32_t kSimpleThingBytes = sizeof(SimpleThing);
constexpr uint32_t kPlayerGroupBlock = 44;
constexpr uint32_t kUnusedBlock = 1320;
constexpr uint32_t kGroupBlock = kGroupCount * sizeof(Group);
constexpr uint32_t kUnusedRecordBytes = 15;
constexpr uint32_t kUnusedV9Bytes = 80;
constexpr uint32_t kMiscBytes = kLevelMiscCount * sizeof(LevelMisc);
// The kLast values are the highest numbers accepted and are compared with >; kPersonAnimKinds and
// kFacings are counts, compared with >=, so facing 7 passes and 8 does not.
constexpr uint8_t kLastOpcode = 145;
constexpr uint8_t kLastPersonKind = 14;
constexpr uint8_t kPersonAnimKinds = 22;
constexpr uint8_t kFacings = 8;
constexpr uint8_t kLastWeaponKind = 32;
constexpr uint16_t kLastObjectiveKind = 25;
constexpr uint8_t kCameraStartExtra = 1;
// Objective kinds whose target is a group number: all, member and gang kinds.
constexpr uint16_t kGroupTargetKinds[] = {2, 3, 5, 7, 8, 10, 11, 18, 19, 22, 23};
// Kinds whose target is a saved Thing or SimpleThing index that relinking translates.
constexpr uint16_t kObjectTargetKinds[] = {1, 6, 9, 13, 17};
constexpr uint16_t kUseVehicleKind = 24;  // target: the vehicle; count byte: the group
// Records of these types are full Things; a SimpleThing never is one.
constexpr uint8_t kFullThingTypes[] = {THING_TYPE_VEHICLE, THING_TYPE_PERSON, 4,
                                       THING_TYPE_BUILDING, THING_TYPE_VEHICLE_TURRET};

template <class Table>
bool listed(const Table& table, uint32_t value) {
    for (auto entry : table)
        if (entry == value) return true;
    return false;
}

bool is_group(int32_t group) {
    return group >= 0 && group < kGroupCount;
}

// One signed number names a record in either pool: positive for a Thing, negative for a
// SimpleThing, with 0 passing as no object. Both bounds are exclusive, so the last numbers
// accepted are kThingRecords - 1 and -(kSimpleThingRecords - 1).
bool is_reference(int32_t index) {
    return index > -kSimpleThingRecords && index < kThingRecords;
}

// Walks the image once from front to back to find where its sections lie, then goes over the
// records found there for numbers that would lead outside a table, a pool or the map. The bytes,
// the room and the layout belong to the caller and must outlive the object.
class LevelCheck : private RefusalText {
  public:
    LevelCheck(const uint8_t* bytes, size_t size, const LevelRoom& room, LevelLayout& layout,
               char* why, size_t why_size)
        : RefusalText(why, why_size), b_(bytes), size_(size), room_(room), layout_(layout) {}

    // The order is part of the format: version() to tail() move the read position on, each from
    // where the one before left it. The later steps move nothing and use the offsets and counts
    // already found, as people() and scripts() do with the command count. The chain stops at the
    // first refusal, so a step can rely on those before it.
    bool run() {
        return version() && things() && commands() && fixed_blocks() && simple_things() && tail() &&
               places() && people() && vehicles() && scripts() && simple_thing_fields() &&
               extras() && objectives();
    }

  private:
    // Takes bytes at the read position; false when the file ends first.
    bool take(uint64_t bytes, uint32_t* at = nullptr) {
        // The sum is 64-bit and the requests are at most a 16-bit count of records, so it cannot
        // wrap. With 10 bytes and the position at 8, a request for 2 passes and one for 4 fails,
        // leaving the position where it was.
        if (at_ + bytes > size_) return false;
        if (at != nullptr) *at = static_cast<uint32_t>(at_);
        at_ += bytes;
        return true;
    }
    bool take_u16(uint16_t* value) {
        uint32_t at;
        if (!take(2, &at)) return false;
        *value = file_u16(b_ + at);
        return true;
    }

    bool version() {
        uint32_t at;
        if (!take(4, &at)) return fail("%zu bytes are too few for a version", size_);
        layout_.version = file_u32(b_ + at);
        // The version decides which sections follow, so it has to be known and within range before
        // anything else is read.
        if (layout_.version > kLatestLevelVersion)
            return fail("version %u is newer than %u", layout_.version, kLatestLevelVersion);
        return true;
    }

    bool things() {
        layout_.things.clear();
        // Version 0 has no thing section, not even its count: the list stays empty and the
        // commands follow the version directly.
        if (layout_.version < 1) return true;
        uint16_t count;
        if (!take_u16(&count)) return fail("the file ends before its things");
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t at;
            if (!take(kThingBytes, &at)) return fail("the file ends inside thing %u", i + 1);
            // The offset is enough for a vehicle too: its matrix follows the record, so
            // read_things() finds it at this offset plus sizeof(Thing).
            layout_.things.push_back(at);
            // Without this step past the 36 bytes, the next thing would be read out of the
            // vehicle's matrix.
            if (b_[at + offsetof(Thing, type)] == THING_TYPE_VEHICLE && !take(kMatrixBytes))
                return fail("the file ends inside the matrix of thing %u", i + 1);
        }
        return true;
    }

    bool commands() {
        if (!take_u16(&layout_.command_count)) return fail("the file ends before its commands");
        // The loader copies the commands into an array of fixed room with a plain memcpy, so the
        // count is held against that room before anything is copied.
        if (layout_.command_count > room_.commands) {
            return fail("%u commands are more than the %u there is room for", layout_.command_count,
                        room_.commands);
        }
        if (!take(uint64_t{layout_.command_count} * sizeof(Command), &layout_.commands))
            return fail("the file ends inside its commands");
        return true;
    }

    bool fixed_blocks() {
        // The operands run left to right, which is the order of the blocks in the file. The middle
        // block is stepped over and its offset is not kept.
        if (!take(kPlayerGroupBlock, &layout_.player_groups) || !take(kUnusedBlock) ||
            !take(kGroupBlock, &layout_.groups)) {
            return fail("the file ends inside its groups");
        }
        uint16_t count;
        // count serves twice with different units: first a number of 15-byte records, then a plain
        // number of bytes. Counts of 3 and 40 step over 2 + 45 + 2 + 40 = 89 bytes.
        if (!take_u16(&count) || !take(uint64_t{count} * kUnusedRecordBytes) || !take_u16(&count) ||
            !take(count)) {
            return fail("the file ends inside the blocks after its groups");
        }
        return true;
    }

    bool simple_things() {
        // Set ahead of the version test, so that a file older than version 4 gives the loops over
        // simple things nothing to do.
        layout_.simple_thing_count = 0;
        if (layout_.version < 4) return true;
        if (!take_u16(&layout_.simple_thing_count) ||
            !take(uint64_t{layout_.simple_thing_count} * kSimpleThingBytes,
                  &layout_.simple_things)) {
            return fail("the file ends inside its simple things");
        }
        return true;
    }

    bool tail() {
        const uint32_t v = layout_.version;
        // An offset of 0 stands for a section the file does not have. It cannot be mistaken for a
        // real one, because byte 0 belongs to the version. extras() and read_tail() test for it.
        layout_.serial = layout_.miscs = layout_.camera_angle = 0;
        layout_.objective_count = 0;
        // The sections come in file order, each from its version on: a version 9 file has the
        // serial, the objectives and the 80 bytes, but neither the extras nor the camera angle.
        // Bytes left over at the end are not looked at.
        if (v >= 6 && !take(2, &layout_.serial)) return fail("the file ends before its serial");
        if (v >= 7) {
            if (!take_u16(&layout_.objective_count))
                return fail("the file ends before its objectives");
            if (layout_.objective_count > room_.objectives) {
                return fail("%u objectives are more than the %u there is room for",
                            layout_.objective_count, room_.objectives);
            }
            if (!take(uint64_t{layout_.objective_count} * sizeof(Objective), &layout_.objectives))
                return fail("the file ends inside its objectives");
        }
        if (v >= 9 && !take(kUnusedV9Bytes)) return fail("the file ends before its extras");
        if (v >= 10 && !take(kMiscBytes, &layout_.miscs))
            return fail("the file ends inside its extras");
        if (v >= 16 && !take(4, &layout_.camera_angle))
            return fail("the file ends before its camera angle");
        return true;
    }

    // 0 stands for no command and passes even when the level has none. With 5 commands, 0 to 4
    // pass; a negative number, which a person's signed field can hold, does not.
    bool command_index(int32_t index) const {
        return index == 0 || (index > 0 && index < layout_.command_count);
    }

    // Where each thing stands as saved. The loader moves one in the map's first row a row on
    // and one past its last column to the middle column; a place before the first row or
    // column, or past the last row, is none on the map. A person saved riding a vehicle is not
    // kept, wherever it stands.
    bool places() {
        for (size_t i = 0; i < layout_.things.size(); ++i) {
            // The first record begins at byte 6, after a 4-byte version and a 2-byte count, so it
            // need not be aligned for a Thing; its fields are picked out by offset instead of
            // through a Thing pointer.
            const uint8_t* r = b_ + layout_.things[i];
            if (r[offsetof(Thing, type)] == THING_TYPE_PERSON &&
                (record_field<uint32_t>(r, offsetof(Thing, flags)) & THING_FLAG_HIDDEN))
                continue;
            const auto x = record_field<int32_t>(r, offsetof(Thing, x));
            const auto z = record_field<int32_t>(r, offsetof(Thing, z));
            if (x < 0 || z < 0 || z >= kMapWorldSize)
                return fail("thing %zu stands at x %d, z %d, off the map's %d x %d cells", i + 1, x,
                            z, kMapCells, kMapCells);
        }
        return true;
    }

    bool people() {
        // A person saved riding a vehicle is tested here too, although places() passes over it.
        for (size_t i = 0; i < layout_.things.size(); ++i) {
            const uint8_t* r = b_ + layout_.things[i];
            if (r[offsetof(Thing, type)] != THING_TYPE_PERSON) continue;
            const uint8_t kind = r[offsetof(Thing, subtype)];
            if (kind < 1 || kind > kLastPersonKind ||
                r[offsetof(Thing, anim_kind)] >= kPersonAnimKinds ||
                r[offsetof(Thing, facing)] >= kFacings) {
                return fail("person %zu is of kind %u, animation %u, facing %u", i + 1, kind,
                            r[offsetof(Thing, anim_kind)], r[offsetof(Thing, facing)]);
            }
            if (!command_index(record_field<int16_t>(r, offsetof(Thing, first_command))))
                return fail("person %zu starts at a command the level does not have", i + 1);
            // read_things() copies this number into effective_group as it is, so a wrong one has
            // to stop here.
            if (!is_group(r[offsetof(Thing, home_group)]))
                return fail("person %zu is of group %u", i + 1, r[offsetof(Thing, home_group)]);
            // Read as signed 16-bit numbers, so that -5 comes out as simple thing 5 and not as
            // 65531.
            for (size_t field :
                 {offsetof(Thing, leader), offsetof(Thing, gotoTI), offsetof(Thing, vehicle),
                  offsetof(Thing, TARG2), offsetof(Thing, previous_target)}) {
                if (!is_reference(record_field<int16_t>(r, field)))
                    return fail("person %zu names an object outside the pools", i + 1);
            }
        }
        return true;
    }

    bool vehicles() {
        for (size_t i = 0; i < layout_.things.size(); ++i) {
            const uint8_t* r = b_ + layout_.things[i];
            if (r[offsetof(Thing, type)] != THING_TYPE_VEHICLE) continue;
            // The same number that take_vehicle() passes on, negated, when it makes the world
            // object: a base of 10 and an anim_base of 5 give prototype 15. It is held against the
            // prototypes in memory, so their file has to be loaded before the check.
            const uint32_t prototype = uint32_t{vehicle_prototype_base} +
                                       record_field<uint16_t>(r, offsetof(Thing, anim_base));
            // With no prototypes loaded every vehicle is refused, and the reason then reads "1 to
            // 0" instead of a count wrapped round below zero.
            if (prototype == 0 || prototype >= prim_object_count)
                // Either file may be the damaged one, so the reason names the other too.
                return fail(
                    "vehicle %zu is built from prototype %u, but %s holds prototypes "
                    "1 to %u",
                    i + 1, prototype, kPrototypeFile,
                    prim_object_count > 0 ? prim_object_count - 1u : 0u);
        }
        return true;
    }

    bool scripts() {
        for (uint32_t c = 0; c < layout_.command_count; ++c) {
            Command command;
            std::memcpy(&command, b_ + layout_.commands + c * sizeof(Command), sizeof command);
            // The range of next is tested, not where the chain leads, so commands may go round in
            // a loop.
            if (!command_index(command.next) || command.opcode > kLastOpcode)
                return fail("command %u is of opcode %u and goes on to %u", c, command.opcode,
                            command.next);
        }
        return true;
    }

    // Every field of the level's SimpleThings that is later used as an index, and their places.
    bool simple_thing_fields() {
        // A count of 0 turns off the frame test below, which would otherwise refuse every simple
        // thing that is not an item.
        const uint32_t frames = anim_frame_count();
        for (uint32_t i = 0; i < layout_.simple_thing_count; ++i) {
            SimpleThing s;
            std::memcpy(&s, b_ + layout_.simple_things + i * sizeof s, sizeof s);
            if (listed(kFullThingTypes, s.type))
                return fail("simple thing %u is of type %u, which only full things are", i + 1,
                            s.type);
            if (s.type == THING_TYPE_CARRIED_ITEM) continue;  // dropped when loaded
            // Placed as saved: one off the map would stand on no cell's list.
            if (!world_position_on_map(s.x, s.z))
                return fail("simple thing %u stands at x %d, z %d, off the map's %d x %d cells",
                            i + 1, s.x, s.z, kMapCells, kMapCells);
            for (int32_t reference :
                 {int32_t{s.type_list_next}, int32_t{s.group_list_next}, int32_t{s.source}}) {
                if (!is_reference(reference))
                    return fail("simple thing %u names an object outside the pools", i + 1);
            }
            // An owner is a number in the Thing pool alone, so is_reference(), which lets simple
            // things through as well, would be the wrong test.
            if (s.owner >= kThingRecords)
                return fail("simple thing %u is owned by thing %u", i + 1, s.owner);
            // The sign picks the table the face is counted in, and 0 is no face: -12 needs
            // next_object_face4 to be above 12. The map has to be loaded before the check for
            // these counts to be its own.
            const uint32_t faces = s.face >= 0 ? next_object_face : next_object_face4;
            if (s.face != 0 && static_cast<uint32_t>(s.face < 0 ? -s.face : s.face) >= faces)
                return fail("simple thing %u lies on face %d, which the map does not have", i + 1,
                            s.face);
            // An item's frame is not tested, because read_simple_things() works it out afresh from
            // anim_base.
            if (s.type == THING_TYPE_ITEM) {
                if (s.value > kLastWeaponKind || s.subtype > kLastWeaponKind)
                    return fail("item %u is of weapon kind %u (%u)", i + 1, s.value, s.subtype);
            } else if (frames != 0 && s.frame >= frames) {
                return fail("simple thing %u shows frame %u of %u", i + 1, s.frame, frames);
            }
        }
        return true;
    }

    bool extras() {
        if (layout_.miscs == 0) return true;
        // The group is tested for this one type; entries of other types pass as they are.
        for (uint32_t i = 0; i < kLevelMiscCount; ++i) {
            LevelMisc misc;
            std::memcpy(&misc, b_ + layout_.miscs + i * sizeof misc, sizeof misc);
            if (misc.type == kCameraStartExtra && !is_group(misc.group))
                return fail("extra %u gives a turret group %u", i, misc.group);
        }
        return true;
    }

    // The same target field holds a group, an object of either pool or a vehicle, depending on the
    // kind. A kind in neither list, other than 24, passes with whatever target it has.
    bool objective_target(const Objective& o) const {
        if (listed(kGroupTargetKinds, o.kind)) return is_group(o.target);
        if (listed(kObjectTargetKinds, o.kind)) return is_reference(o.target);
        // The vehicle has to be a full Thing, so negative numbers are out, and count is read as a
        // group number instead of an amount.
        if (o.kind == kUseVehicleKind)
            return o.target >= 0 && o.target < kThingRecords && is_group(o.count);
        return true;
    }

    bool objectives() {
        for (uint32_t i = 0; i < layout_.objective_count; ++i) {
            Objective o;
            std::memcpy(&o, b_ + layout_.objectives + i * sizeof o, sizeof o);
            if (o.next >= layout_.objective_count && o.next != 0)
                return fail("objective %u goes on to %u", i, o.next);
            if (o.kind > kLastObjectiveKind) return fail("objective %u is of kind %u", i, o.kind);
            if (!objective_target(o))
                return fail("objective %u of kind %u has target %d", i, o.kind, o.target);
        }
        return true;
    }

    const uint8_t* b_;
    size_t size_;
    const LevelRoom& room_;
    LevelLayout& layout_;
    uint64_t at_ = 0;
};

}  // namespace

bool check_level_image(const uint8_t* bytes, size_t size, const LevelRoom& room,
                       LevelLayout* layout, char* why, size_t why_size) {
    // Leaves why untouched, so the caller sees its own text there.
    if (bytes == nullptr) return false;
    // Filled in place of the caller's layout, which therefore keeps what it held when the image is
    // refused. A null layout asks for the verdict alone.
    LevelLayout found{};
    LevelCheck check(bytes, size, room, found, why, why_size);
    if (!check.run()) return false;
    if (layout != nullptr) *layout = std::move(found);
    return true;
}
