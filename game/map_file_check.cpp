// The whole check of a map file image before any of it is used: sizes against the file and
// the buffer's room, and every index a record holds against the section it names.
#include <cstring>

#include "game/map_loader.h"
#include "nav/mesh_section.h"
#include "nav/traffic_nodes.h"
#include "platform/file_fields.h"
#include "shell/data_file_loading.h"
#include "shell/level_arrays.h"
#include "shell/map_grid.h"
#include "shell/texture_pages.h"
#include "shell/thing_pools.h"
#include "shell/thing_records.h"
#include "shell/world_store_records.h"

namespace {

// The values index map_section_table, the layout's counts and offsets and capacity_, and are cast
// to LevelArrayId, so their order has to stay in step with all of them and with the order of the
// sections in the file.
enum Section : int {
    S_MAP = 0,
    S_TEXTURES,
    S_FACE_TEXTURES,
    S_POINTS,
    S_FACES,
    S_OBJECTS,
    S_QUICK_LIGHTS,
    S_FULL_LIGHTS,
    S_NORMALS,
    S_QUADS,
    S_ANIM_TMAPS,
    S_TRAFFIC,
    S_LIGHT_COMMANDS,
    S_COL_VECT_LINKS,
    S_COL_VECTS,
    S_WALK_HEADERS,
    S_WALK_ITEMS,
    S_COL_COLUMNS,
};

// Fields of records whose layouts belong to the road, collision and walking code.
constexpr uint32_t kLinkVector = 0;       // u16 collision vector of a link
constexpr uint32_t kColVectFace = 12;     // i16 face reference
constexpr uint32_t kWalkHeaderCount = 0;  // u16
constexpr uint32_t kWalkHeaderFirst = 2;  // u16 first walk item
constexpr uint8_t kFaceAnimated = kObjectFaceAnimated;
constexpr uint8_t kFaceLosesWalkHeader = 0x10;  // cleared by the relinking
constexpr uint32_t kBuildingFirstObject = 82;
constexpr uint32_t kBuildingObjectCount = 86;
// In the file, a building of one of these subtypes that has a first object is followed by
// kBuildingMatrixSize more bytes, which things() has to step over to reach the next record.
constexpr uint8_t kMatrixBuildings[] = {54, 55};
// Mask for the low 14 bits of a cell's texture word: 0xC005 is checked as texture 5.
constexpr uint32_t kMaxTextureIndex = 0x3FFF;

// Walks the image once from front to back to find where everything lies, then checks the
// references between the records. The first failed check ends the run with its reason, and later
// stages rely on what earlier ones proved.
class ImageCheck : private RefusalText {
  public:
    ImageCheck(const uint8_t* bytes, size_t size, uint32_t room, MapLayout& layout, char* why,
               size_t why_size)
        : RefusalText(why, why_size), b_(bytes), size_(size), room_(room), layout_(layout) {}

    // The order matters: sections() fills the offsets, counts and capacities that all the rest
    // use, meshes() finds where the scenery begins and the triangle limit for faces and quads, and
    // the short circuit keeps later stages from reading records that were not found to be inside
    // the file.
    bool run() {
        return sections() && meshes() && things() && grid() && store() && anim_tmaps() && roads() &&
               lights() && collision() && walk_faces();
    }

  private:
    // The sum is made in 64 bits so that large counts cannot wrap it. An offset equal to the size
    // still passes with 0 bytes, which is how a section may end exactly at the end of the file.
    bool have(uint64_t offset, uint64_t bytes) const { return offset + bytes <= size_; }

    // Does no range check of its own: sections() must have passed, and the index must be below the
    // section's capacity.
    const uint8_t* record(int section, uint32_t index) const {
        return b_ + layout_.section_offsets[section] +
               static_cast<size_t>(index) * map_section_table[section].element_size;
    }

    // Records 1 up to the section's count (the ones in use).
    template <class Check>
    bool each_used(int section, Check check) const {
        // Record 0 is skipped and the spare records are not visited: a count of 5 checks records 1
        // to 4, and a count of 1 checks nothing and passes.
        for (uint32_t i = 1; i < layout_.counts[section]; ++i)
            if (!check(record(section, i), i)) return false;
        return true;
    }

    bool sections() {
        if (!have(0, kMapSectionsOffset))
            return fail("%zu bytes are too few for the section counts", size_);
        uint64_t at = kMapSectionsOffset;
        for (int s = 0; s < kMapSections; ++s) {
            const MapSection& section = map_section_table[s];
            uint32_t records = kMapGridCells;
            // The grid has a fixed number of cells and no count in the file.
            if (s == S_MAP) {
                layout_.counts[s] = static_cast<uint16_t>(kMapGridCells);
            } else {
                // The stored counts begin with section 1, hence s - 1: S_TEXTURES reads the first
                // word, S_FACE_TEXTURES the one 2 bytes on.
                const uint16_t count = file_u16(b_ + kMapCountsOffset + 2 * (s - 1));
                // The count includes record 0, so even a section with nothing in use has a count
                // of 1. Refusing 0 also means that index 0 is within every section.
                if (count == 0) return fail("section %s has a count of 0", section.name);
                layout_.counts[s] = count;
                records = uint32_t{count} + section.spare;
            }
            // Capacity includes the spare records, the count does not: with a count of 100 and 10
            // spares, references up to 109 are accepted while records 1 to 99 are checked.
            capacity_[s] = records;
            // A room of 0 sets no limit here.
            const uint32_t room = level_array_room(static_cast<LevelArrayId>(s));
            if (room != 0 && records > room) {
                return fail("section %s holds %u records where there is room for %u", section.name,
                            records, room);
            }
            layout_.section_offsets[s] = static_cast<uint32_t>(at);
            // Two more bytes follow the records of each section: 100 records of 10 bytes move the
            // offset on by 1002.
            at += uint64_t{records} * section.element_size + 2;
            if (!have(at, 0)) return fail("the file ends inside section %s", section.name);
        }
        layout_.mesh_offset = static_cast<uint32_t>(at);
        return true;
    }

    bool meshes() {
        // The check is given all the bytes left in the file and returns how many the meshes take
        // up, or a negative number if they cannot be used; that length is what locates the
        // scenery.
        const int32_t bytes = check_mesh_section(
            b_ + layout_.mesh_offset, static_cast<uint32_t>(size_ - layout_.mesh_offset));
        if (bytes < 0) return fail("its navigation meshes are damaged or cut short");
        layout_.mesh_size = static_cast<uint32_t>(bytes);
        MeshSectionHeader header;
        std::memcpy(&header, b_ + layout_.mesh_offset, sizeof header);
        // Faces and quads name triangles of the mesh in slot 1, so its capacity is the limit in
        // face() and quad().
        people_mesh_triangles_ = static_cast<uint32_t>(header.slots[1].triangle_capacity);
        layout_.things_offset = layout_.mesh_offset + layout_.mesh_size;
        return true;
    }

    bool things() {
        uint64_t at = layout_.things_offset;
        if (!have(at, 2)) return fail("the file ends before its scenery");
        // Steps over the 2-byte count and that many scenery records; the next test proves both
        // that they fit and that the building count can be read.
        at += 2 + uint64_t{file_u16(b_ + at)} * kSceneryRecordSize;
        if (!have(at, 2)) return fail("the file ends inside its scenery");
        layout_.buildings_offset = static_cast<uint32_t>(at);
        const uint16_t buildings = file_u16(b_ + at);
        at += 2;
        for (uint32_t i = 0; i < buildings; ++i) {
            if (!have(at, kBuildingRecordSize)) return fail("the file ends inside its buildings");
            const uint8_t* r = b_ + at;
            at += kBuildingRecordSize;
            const int16_t first = file_i16(r + kBuildingFirstObject);
            // A building without a first object is passed over whole: no matrix is stepped over
            // for it, and the next record begins right behind it.
            if (first <= 0) continue;
            uint32_t count = r[kBuildingObjectCount];
            // A count of 0 or of 251 to 255 is taken as one object.
            if (count == 0 || count > 250) count = 1;
            // Compared with the count, not the capacity, so a building cannot name spare objects.
            // First object 40 with 3 objects needs a count of at least 43.
            if (uint32_t(first) + count > layout_.counts[S_OBJECTS]) {
                return fail("building %u names objects %d to %u of %u", i + 1, first,
                            first + count - 1, layout_.counts[S_OBJECTS] - 1u);
            }
            for (uint8_t subtype : kMatrixBuildings) {
                if (r[offsetof(Thing, subtype)] == subtype) at += kBuildingMatrixSize;
            }
            if (!have(at, 0)) return fail("the file ends inside a building's matrix");
        }
        layout_.end_offset = static_cast<uint32_t>(at);
        // The commands' room is measured from the start of the scenery, not from the end of the
        // file, so the two needs are tested separately and the buffer must meet both.
        if (uint64_t{layout_.things_offset} + kMapCommandRoom > room_ || size_ > room_) {
            return fail("the map needs %zu bytes and the commands after it, and %u are free", size_,
                        room_);
        }
        return true;
    }

    bool within(int section, uint32_t index) const { return index < capacity_[section]; }

    // A face reference: + triangle, - quad, 0 none.
    bool face_reference(int32_t face) const {
        // The parameter is 32 bits wide so that the lowest 16-bit value, -32768, can be negated. A
        // reference of -7 asks for quad 7, and 0 passes as face record 0.
        return face >= 0 ? within(S_FACES, uint32_t(face)) : within(S_QUADS, uint32_t(-face));
    }

    bool grid() {
        for (uint32_t c = 0; c < kMapGridCells; ++c) {
            MapCell cell;
            std::memcpy(&cell, record(S_MAP, c), sizeof cell);
            // The chain's sign is dropped for the check: 12 and -12 both name quick light 12.
            const int32_t lights = cell.light_chain < 0 ? -cell.light_chain : cell.light_chain;
            if (!within(S_TEXTURES, cell.texture & kMaxTextureIndex) ||
                !within(S_QUICK_LIGHTS, uint32_t(lights)) || cell.col_vect_head < 0 ||
                !within(S_COL_VECT_LINKS, uint32_t(cell.col_vect_head)) ||
                !within(S_COL_COLUMNS, cell.column & 0x0FFFu)) {
                // Rows are 128 cells long, so cell 130 is reported as (2, 1).
                return fail("map cell (%u, %u) names records the map does not have", c % 128,
                            c / 128);
            }
        }
        return true;
    }

    bool store() {
        return each_used(S_TEXTURES,
                         [&](const uint8_t* r, uint32_t i) {
                             if (r[offsetof(QuadTexture, page)] < kMaxTexturePages) return true;
                             return fail("texture %u is on page %u", i, r[8]);
                         }) &&
               each_used(S_FACE_TEXTURES,
                         [&](const uint8_t* r, uint32_t i) {
                             if (r[offsetof(FaceTexture, page)] < kMaxTexturePages) return true;
                             return fail("face texture %u is on page %u", i, r[6]);
                         }) &&
               each_used(S_OBJECTS, [&](const uint8_t* r, uint32_t i) { return object(r, i); }) &&
               each_used(S_FACES, [&](const uint8_t* r, uint32_t i) { return face(r, i); }) &&
               each_used(S_QUADS, [&](const uint8_t* r, uint32_t i) { return quad(r, i); });
    }

    bool object(const uint8_t* r, uint32_t i) {
        // Copied out because the record may lie at any byte offset in the image, which need not
        // suit the struct's alignment.
        WorldObject o;
        std::memcpy(&o, r, sizeof o);
        // The ends of the runs are exclusive and may equal the capacity. The owner is signed:
        // below zero its size is limited by kSimpleThingRecords, otherwise by kThingRecords.
        const bool ok = uint32_t{o.first_face} + o.face_count <= capacity_[S_FACES] &&
                        uint32_t{o.first_quad} + o.quad_count <= capacity_[S_QUADS] &&
                        within(S_POINTS, o.first_point) && within(S_POINTS, o.last_point) &&
                        o.owner > -kSimpleThingRecords && o.owner < kThingRecords;
        return ok || fail("object %u names faces, quads or points the map does not have", i);
    }

    bool face(const uint8_t* r, uint32_t i) {
        ObjectFace f;
        std::memcpy(&f, r, sizeof f);
        // The walk header's sign is tested before the conversion to unsigned. A mesh triangle of 0
        // means none and passes even if the mesh has no triangles.
        bool ok = within(S_FACE_TEXTURES, f.texture) && within(S_OBJECTS, f.object) &&
                  within(S_NORMALS, f.normal) && f.walk_header >= 0 &&
                  within(S_WALK_HEADERS, uint32_t(f.walk_header)) &&
                  (f.mesh_triangle == 0 || f.mesh_triangle < people_mesh_triangles_);
        // A map face's per-vertex words are the light levels of its corners, not normals.
        for (int k = 0; k < 3; ++k) ok = ok && within(S_POINTS, f.points[k]);
        return ok || fail("face %u names records the map does not have", i);
    }

    bool quad(const uint8_t* r, uint32_t i) {
        ObjectFace4 q;
        std::memcpy(&q, r, sizeof q);
        // The animated flag decides which table the texture number indexes: 12 is animated texture
        // 12 with the flag and plain texture 12 without it.
        const int texture_section = (q.flags & kFaceAnimated) ? S_ANIM_TMAPS : S_TEXTURES;
        bool ok = within(texture_section, q.texture) && within(S_OBJECTS, q.object) &&
                  within(S_NORMALS, q.normal);
        // A quad with this flag may hold anything in its walk header, since the relinking clears
        // it.
        if (!(q.flags & kFaceLosesWalkHeader)) {
            ok = ok && q.walk_header >= 0 && within(S_WALK_HEADERS, uint32_t(q.walk_header));
        }
        for (int k = 0; k < 2; ++k)
            ok = ok && (q.mesh_triangles[k] == 0 || q.mesh_triangles[k] < people_mesh_triangles_);
        for (int k = 0; k < 4; ++k) ok = ok && within(S_POINTS, q.points[k]);
        return ok || fail("quad %u names records the map does not have", i);
    }

    bool anim_tmaps() {
        return each_used(S_ANIM_TMAPS, [&](const uint8_t* r, uint32_t i) {
            AnimTmap a;
            std::memcpy(&a, r, sizeof a);
            // The frames array has 10 entries, so last_frame may be 9 at most. All ten frames are
            // checked, even those after last_frame, so unused ones must hold a valid number such
            // as 0.
            bool ok = within(S_TEXTURES, a.texture) && a.last_frame < 10;
            for (int k = 0; k < 10; ++k) ok = ok && within(S_TEXTURES, a.frames[k]);
            return ok || fail("animated texture %u names textures the map does not have", i);
        });
    }

    bool roads() {
        const auto* nodes = reinterpret_cast<const TrafficNode*>(record(S_TRAFFIC, 0));
        // The node check gets both the number in use and the number with spares.
        return traffic_nodes_valid(nodes, layout_.counts[S_TRAFFIC], capacity_[S_TRAFFIC]) ||
               fail("its road nodes link to nodes it does not have");
    }

    bool lights() {
        return each_used(S_FULL_LIGHTS, [&](const uint8_t* r, uint32_t i) {
            return within(S_FULL_LIGHTS, file_u16(r + kFullLightNext)) ||
                   fail("light %u is chained to a light the map does not have", i);
        });
    }

    bool collision() {
        return each_used(S_COL_VECT_LINKS,
                         [&](const uint8_t* r, uint32_t i) {
                             // The top bit of the next word is not part of the index: 0x8005 leads
                             // to link 5.
                             const bool ok =
                                 within(S_COL_VECTS, file_u16(r + kLinkVector)) &&
                                 within(S_COL_VECT_LINKS, file_u16(r + kColVectLinkNext) & 0x7FFFu);
                             return ok ||
                                    fail("wall link %u names records the map does not have", i);
                         }) &&
               each_used(S_COL_VECTS, [&](const uint8_t* r, uint32_t i) {
                   return face_reference(file_i16(r + kColVectFace)) ||
                          fail("wall %u belongs to a face the map does not have", i);
               });
    }

    bool walk_faces() {
        return each_used(S_WALK_HEADERS,
                         [&](const uint8_t* r, uint32_t i) {
                             // Added in 32 bits, so two large 16-bit values cannot wrap round to a
                             // small end. The end is exclusive: first 20 with 4 items needs a
                             // capacity of 24.
                             const uint32_t end = uint32_t{file_u16(r + kWalkHeaderFirst)} +
                                                  file_u16(r + kWalkHeaderCount);
                             return end <= capacity_[S_WALK_ITEMS] ||
                                    fail("walk header %u names items the map does not have", i);
                         }) &&
               each_used(S_WALK_ITEMS, [&](const uint8_t* r, uint32_t i) {
                   return face_reference(file_i16(r)) ||
                          fail("walk item %u names a face the map does not have", i);
               });
    }

    const uint8_t* b_;
    size_t size_;
    uint32_t room_;
    // Belongs to the caller and is filled in as the stages run, so after a refusal it may be only
    // partly set.
    MapLayout& layout_;
    uint32_t capacity_[kMapSections] = {};
    uint32_t people_mesh_triangles_ = 0;
};

}  // namespace

// Returns true if the whole image passes. The caller's layout may be null and is written only on
// success; on a refusal it keeps its old contents and the reason goes to why.
bool check_map_image(const uint8_t* bytes, size_t size, uint32_t room, MapLayout* layout, char* why,
                     size_t why_size) {
    MapLayout found{};
    static const uint8_t kNothing = 0;
    // A null image becomes an empty one at a valid address, so sections() refuses it for its size
    // before any byte is read.
    ImageCheck check(bytes != nullptr ? bytes : &kNothing, bytes != nullptr ? size : 0, room, found,
                     why, why_size);
    if (!check.run()) return false;
    if (layout != nullptr) *layout = found;
    return true;
}
