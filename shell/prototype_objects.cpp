/*
 * Loads the prototype objects from one file image: a header with six record counts and a base
 * number, then six runs of records packed one after another. The loader gathers the file in memory
 * and hands it to the reader, which has the whole image checked before it copies a byte into the
 * level arrays or sets a count. A refused image therefore leaves the earlier prototypes intact,
 * and the reason stays in a shared variable for the loader's report.
 */
#include "shell/prototype_objects.h"

#include <cstring>
#include <vector>

#include "platform/file_fields.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"
#include "shell/level_arrays.h"
#include "shell/world_state.h"
#include "shell/world_store_records.h"

uint16_t prim_object_point_count = 0;
uint16_t prim_object_face_count = 0;
uint16_t prim_object_face4_count = 0;
uint16_t prim_object_count = 0;
uint16_t prim4_texture_count = 0;
uint16_t prim_face_texture_count = 0;
uint16_t vehicle_prototype_base = 0;

namespace {

// A 32-bit version, then seven 16-bit words: the six counts and vehicle_prototype_base, 18 bytes
// in all.
constexpr size_t kPrototypeHeaderBytes = 4 + 7 * 2;

// One run of records in the image: how many, the size of each, the level array that limits them
// and where they go.
struct Section {
    uint16_t count;
    size_t record_size;
    LevelArrayId array;
    void* destination;
};

}  // namespace

namespace {

// Why the image cannot be read, or null; `sections` is filled from its header.
const char* image_fault(const uint8_t* data, size_t size, Section (&sections)[6]) {
    if (size < kPrototypeHeaderBytes) return "it is shorter than its header";
    if (file_u32(data) == 1) return "it is of version 1, which is not read";
    const uint8_t* h = data + 4;
    // The order here is the order of the runs in the file, and read_prototype_objects relies on it
    // both for copying and for matching counts to sections by index.
    const Section all[] = {
        {file_u16(h + 0), sizeof(ObjectPoint), LEVEL_ARRAY_PRIM_OBJECT_POINTS, prim_object_points},
        {file_u16(h + 2), sizeof(ObjectFace), LEVEL_ARRAY_PRIM_OBJECT_FACES, prim_object_faces},
        {file_u16(h + 4), sizeof(ObjectFace4), LEVEL_ARRAY_PRIM_OBJECT_FACES4, prim_object_faces4},
        {file_u16(h + 6), sizeof(WorldObject), LEVEL_ARRAY_PRIM_OBJECTS, prim_objects},
        {file_u16(h + 8), sizeof(QuadTexture), LEVEL_ARRAY_PRIM4_TEXTURES, prim4_textures},
        {file_u16(h + 10), sizeof(FaceTexture), LEVEL_ARRAY_PRIM_FACE_TEXTURES, prim_face_textures},
    };
    size_t needed = kPrototypeHeaderBytes;
    for (size_t i = 0; i < 6; ++i) {
        sections[i] = all[i];
        // Checked against the array's capacity before anything is copied, as the copy itself has
        // no limit but the count.
        if (all[i].count > level_array_capacity(all[i].array))
            return "it holds more prototype records than there is room for";
        // A null destination matters only when there are records to put there; an empty section
        // passes.
        if (all[i].count != 0 && all[i].destination == nullptr)
            return "there is no room for the prototypes yet";
        needed += all[i].count * all[i].record_size;
    }
    // Only a shortage is refused; bytes after the last record are ignored.
    if (size < needed) return "it is shorter than the records its header counts";
    return nullptr;
}

// Set by each read_prototype_objects call, and null after one that succeeds.
const char* last_fault = nullptr;

}  // namespace

int32_t read_prototype_objects(const uint8_t* data, size_t size) {
    Section sections[6];
    last_fault = image_fault(data, size, sections);
    if (last_fault) return 0;
    const uint8_t* p = data + kPrototypeHeaderBytes;
    for (const Section& s : sections) {
        size_t bytes = s.count * s.record_size;
        // An empty section may have a null destination, which memcpy must not be given even for 0
        // bytes.
        if (bytes) std::memcpy(s.destination, p, bytes);
        p += bytes;
    }
    prim_object_point_count = sections[0].count;
    prim_object_face_count = sections[1].count;
    prim_object_face4_count = sections[2].count;
    prim_object_count = sections[3].count;
    prim4_texture_count = sections[4].count;
    prim_face_texture_count = sections[5].count;
    // The seventh header word, at bytes 16 and 17, just before the first record.
    vehicle_prototype_base = file_u16(data + 4 + 12);
    return 1;
}

int32_t load_prototype_objects(const char* name) {
    int32_t handle = open_game_file(name, 2);
    if (handle == kNoFile) {
        report_bad_data_file(name, "it is missing");
        return 0;
    }
    std::vector<uint8_t> image;
    uint8_t chunk[4096];
    for (;;) {
        int32_t got = read_file(handle, chunk, sizeof chunk);
        // The end of the file and a failed read both stop the loop; an image cut short this way is
        // refused by the length checks if records are missing.
        if (got <= 0) break;
        image.insert(image.end(), chunk, chunk + got);
        // Nothing valid is larger than every prototype array together.
        if (image.size() > (size_t{1} << 22)) break;
    }
    close_file(handle);
    if (read_prototype_objects(image.data(), image.size()) == 1) return 1;
    report_bad_data_file(name, "%s", last_fault);
    // A version 1 file gives 0, as a missing one does, and other faults give -1. The size is
    // tested first so that the version is not read from an image too short to hold it.
    return image.size() >= kPrototypeHeaderBytes && file_u32(image.data()) == 1 ? 0 : -1;
}

// Registers the counts and the base number only; the record arrays they describe are not
// registered here.
void register_prototype_objects_world_state() {
    register_world_variable("prim_object_point_count", &prim_object_point_count,
                            sizeof prim_object_point_count);
    register_world_variable("prim_object_face_count", &prim_object_face_count,
                            sizeof prim_object_face_count);
    register_world_variable("prim_object_face4_count", &prim_object_face4_count,
                            sizeof prim_object_face4_count);
    register_world_variable("prim_object_count", &prim_object_count, sizeof prim_object_count);
    register_world_variable("prim4_texture_count", &prim4_texture_count,
                            sizeof prim4_texture_count);
    register_world_variable("prim_face_texture_count", &prim_face_texture_count,
                            sizeof prim_face_texture_count);
    register_world_variable("vehicle_prototype_base", &vehicle_prototype_base,
                            sizeof vehicle_prototype_base);
}
