/*
 * Builds world objects by appending copies of a prototype's points, triangles and quads to the
 * shared level arrays and rewriting the indices inside them. The build checks the whole prototype
 * first, then copies points, triangles and quads in that order, placing texture records and asking
 * for normals along the way. The next_* counters are the shared state: each append takes the
 * counter's value as its index and moves it on. Index 0 doubles as the "none" or "failed" answer,
 * so the counters start at 1. The remaining functions measure built objects, turn their textures
 * and register the counters and scales as world state.
 */
#include "shell/world_objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/level_arrays.h"
#include "shell/prototype_objects.h"
#include "shell/surface_normals.h"
#include "shell/thing_pools.h"
#include "shell/world_hooks.h"
#include "shell/world_state.h"

uint16_t next_object = 1;
uint16_t next_object_point = 1;
uint16_t next_object_face = 1;
uint16_t next_object_face4 = 1;
uint16_t next_texture = 1;
uint16_t next_face_texture = 1;
uint16_t next_anim_tmap = 1;
uint16_t object_scale_x = 64;
uint16_t object_scale_y = 64;
uint16_t object_scale_z = 64;

namespace {

// The capacity counts record 0 as well: with a capacity of 100 the last index handed out is 99.
bool room_in(uint16_t counter, LevelArrayId array) {
    return counter < level_array_capacity(array);
}

// Every index a prototype holds must lie inside the loaded prototype arrays.
bool prototype_is_sound(const WorldObject& proto) {
    // Points are a closed range, so a prototype has at least one; faces and quads are a start and
    // a count, and either count may be 0.
    if (proto.first_point > proto.last_point || proto.last_point >= prim_object_point_count) {
        return false;
    }
    if (proto.first_face + proto.face_count > prim_object_face_count) return false;
    if (proto.first_quad + proto.quad_count > prim_object_face4_count) return false;
    // Corners must stay within the prototype's own points, because the copy moves them all by one
    // offset; a corner outside would land on another object's points.
    auto point_ok = [&](uint16_t p) { return p >= proto.first_point && p <= proto.last_point; };
    for (uint32_t k = 0; k < proto.face_count; ++k) {
        const ObjectFace& f = prim_object_faces[proto.first_face + k];
        for (int c = 0; c < 3; ++c) {
            if (!point_ok(f.points[c])) return false;
        }
        if (f.texture >= prim_face_texture_count) return false;
    }
    for (uint32_t k = 0; k < proto.quad_count; ++k) {
        const ObjectFace4& q = prim_object_faces4[proto.first_quad + k];
        for (int c = 0; c < 4; ++c) {
            if (!point_ok(q.points[c])) return false;
        }
        // An animated quad's texture field holds an animation number instead of a row of
        // prim4_textures, so this limit does not apply to it; texture_for checks it during the
        // build.
        if (!(q.flags & kObjectFaceAnimated) && q.texture >= prim4_texture_count) return false;
    }
    return true;
}

bool copy_points(const WorldObject& proto) {
    for (uint32_t p = proto.first_point; p <= proto.last_point; ++p) {
        if (!room_in(next_object_point, LEVEL_ARRAY_OBJECT_POINTS)) return false;
        ObjectPoint& point = object_points[next_object_point++];
        point = prim_object_points[p];
        // Scaling happens on the copy, so the prototype keeps its size and can be built again at
        // another scale.
        scale_point(point);
    }
    return true;
}

// The face texture a built face uses: shared when an equal record exists, unless the face keeps
// a private copy.
bool place_face_texture(ObjectFace& face) {
    // Texture 0 stays 0 and takes up no record.
    if (face.texture == 0) return true;
    const FaceTexture& source = prim_face_textures[face.texture];
    // A shared value of 0 means either that no equal record exists or that the face wants its own;
    // both cases append a new record below.
    uint16_t shared = (face.flags & kObjectFacePrivateTexture) ? 0 : find_face_texture(source);
    if (shared != 0) {
        face.texture = shared;
        return true;
    }
    if (!room_in(next_face_texture, LEVEL_ARRAY_FACE_TEXTURES)) return false;
    face_textures[next_face_texture] = source;
    face.texture = next_face_texture++;
    return true;
}

// Works as place_face_texture does, but on the quad records in textures. Animated quads do not
// come here, since their number is no index into prim4_textures.
bool place_quad_texture(ObjectFace4& quad) {
    if (quad.texture == 0) return true;
    const QuadTexture& source = prim4_textures[quad.texture];
    uint16_t shared = (quad.flags & kObjectFacePrivateTexture) ? 0 : find_quad_texture(source);
    if (shared != 0) {
        quad.texture = shared;
        return true;
    }
    if (!room_in(next_texture, LEVEL_ARRAY_TEXTURES)) return false;
    textures[next_texture] = source;
    quad.texture = next_texture++;
    return true;
}

// One copy of each animated texture per build: the first quad using animation A copies record
// A + 1 with its frames, and every quad of the build with A shows the copy's texture slot.
class AnimatedCopies {
  public:
    // Returns the slot already made for this animation, or makes one. If two quads use animation
    // 4, the first copies record 5 and reserves a slot, and the second gets that same slot without
    // using more records. False means the source is out of range or an array is full.
    bool texture_for(uint16_t anim, uint16_t& texture) {
        for (const auto& [a, t] : made_) {
            if (a == anim) {
                texture = t;
                return true;
            }
        }
        uint32_t source = static_cast<uint32_t>(anim) + 1;
        if (source >= level_array_capacity(LEVEL_ARRAY_ANIM_TMAPS)) return false;
        if (!room_in(next_anim_tmap, LEVEL_ARRAY_ANIM_TMAPS)) return false;
        uint16_t copy = next_anim_tmap++;
        anim_tmaps[copy] = anim_tmaps[source];
        // The frames take their texture records before the shown slot is reserved. With last_frame
        // 3 and next_texture at 50, the frames get 50 to 53 and the slot is 54.
        if (!copy_anim_tmap_textures(copy)) return false;
        anim_tmaps[copy].timer = 0;
        if (!room_in(next_texture, LEVEL_ARRAY_TEXTURES)) return false;
        texture = next_texture++;
        anim_tmaps[copy].texture = texture;
        made_.push_back({anim, texture});
        return true;
    }

  private:
    std::vector<std::pair<uint16_t, uint16_t>> made_;
};

bool copy_faces(const WorldObject& proto, uint16_t object) {
    // The offset is signed because the copy may lie lower than the prototype. With the object's
    // points starting at 120 and the prototype's at 500 it is -380, so corner 503 becomes 123. The
    // object's first_point must therefore be set before this runs.
    const int32_t rebase = static_cast<int32_t>(objects[object].first_point) - proto.first_point;
    for (uint32_t k = 0; k < proto.face_count; ++k) {
        if (!room_in(next_object_face, LEVEL_ARRAY_OBJECT_FACES)) return false;
        ObjectFace face = prim_object_faces[proto.first_face + k];
        for (int c = 0; c < 3; ++c) face.points[c] = static_cast<uint16_t>(face.points[c] + rebase);
        if (!place_face_texture(face)) return false;
        face.object = object;
        // The copy starts with empty light chains instead of the values stored in the prototype.
        for (int c = 0; c < 3; ++c) face.light_chains[c] = 0;
        uint16_t index = next_object_face;
        // add_face_normal gets only an index, so the finished face must be in the array before the
        // call. The counter moves last.
        object_faces[index] = face;
        object_faces[index].normal = add_face_normal(index);
        ++next_object_face;
    }
    return true;
}

bool copy_quads(const WorldObject& proto, uint16_t object) {
    const int32_t rebase = static_cast<int32_t>(objects[object].first_point) - proto.first_point;
    // Lives for this one object, so two objects built from the same prototype get separate
    // animation records.
    AnimatedCopies animated;
    for (uint32_t k = 0; k < proto.quad_count; ++k) {
        if (!room_in(next_object_face4, LEVEL_ARRAY_OBJECT_FACES4)) return false;
        ObjectFace4 quad = prim_object_faces4[proto.first_quad + k];
        for (int c = 0; c < 4; ++c) quad.points[c] = static_cast<uint16_t>(quad.points[c] + rebase);
        // The flag decides how the prototype's texture field is read; after this step the field is
        // an index into textures in both cases.
        if (quad.flags & kObjectFaceAnimated) {
            uint16_t texture;
            if (!animated.texture_for(quad.texture, texture)) return false;
            quad.texture = texture;
        } else if (!place_quad_texture(quad)) {
            return false;
        }
        quad.object = object;
        for (int c = 0; c < 4; ++c) quad.light_chains[c] = 0;
        uint16_t index = next_object_face4;
        object_faces4[index] = quad;
        object_faces4[index].normal = add_quad_normal(index);
        ++next_object_face4;
    }
    return true;
}

struct PointRange {
    uint32_t first, last;
    bool valid;
};

// Guards the measuring functions against a bad index or a damaged point range. The range includes
// its last point, and the 32-bit bounds let a loop step past it without wrapping.
PointRange points_of(uint32_t object) {
    if (object >= level_array_capacity(LEVEL_ARRAY_OBJECTS)) return {0, 0, false};
    const WorldObject& o = objects[object];
    uint32_t cap = level_array_capacity(LEVEL_ARRAY_OBJECT_POINTS);
    if (o.first_point > o.last_point || o.last_point >= cap) return {0, 0, false};
    return {o.first_point, o.last_point, true};
}

// Corners A, B, C, D become B, C, D, A, so four turns restore the texture. Record 0 and indices
// past the array are left alone.
void turn_corners(uint32_t texture) {
    if (texture == 0 || texture >= level_array_capacity(LEVEL_ARRAY_TEXTURES)) return;
    QuadTexture& t = textures[texture];
    QuadTexture::Corner first = t.corners[0];
    for (int k = 0; k < 3; ++k) t.corners[k] = t.corners[k + 1];
    t.corners[3] = first;
}

}  // namespace

uint16_t create_world_object(uint16_t x, uint16_t z, int32_t prototype, uint16_t height) {
    // Bit 15 would turn negative in the signed position fields below.
    if ((x | z) & 0x8000) return 0;
    // The sign is dropped, so -12 builds prototype 12. Widening to 64 bits first keeps the
    // absolute value defined even for the lowest int32_t.
    uint32_t number = static_cast<uint32_t>(std::abs(static_cast<int64_t>(prototype)));
    if (number >= prim_object_count) return 0;
    const WorldObject proto = prim_objects[number];
    if (!prototype_is_sound(proto)) return 0;
    if (!room_in(next_object, LEVEL_ARRAY_OBJECTS)) return 0;

    const uint16_t index = next_object;
    WorldObject& o = objects[index];
    o = proto;
    o.owner = free_thing_head;  // the Thing the next allocation will hand out
    o.x = static_cast<int16_t>(x);
    o.z = static_cast<int16_t>(z);
    // Despite its name, the field here receives the low eight bits of x: 232 for x = 1000.
    o.first_vertex_normal = static_cast<uint16_t>(x % 256);
    o.base_height = height;
    o.z_low = static_cast<uint16_t>(z % 256);
    // The starts must be taken before the copies below advance the counters. With
    // next_object_point at 200, prototype points 10 to 17 become 200 to 207.
    o.first_face = next_object_face;
    o.first_quad = next_object_face4;
    o.first_point = next_object_point;
    o.last_point =
        static_cast<uint16_t>(next_object_point + (proto.last_point - proto.first_point));

    // next_object moves only after all three copies succeed, so after a failure the next build
    // reuses this object record.
    if (!copy_points(proto) || !copy_faces(proto, index) || !copy_quads(proto, index)) return 0;
    ++next_object;
    return index;
}

// Compares only the first 7 bytes, so records that differ after them count as equal. The search
// starts at 1 because 0 means not found.
uint16_t find_face_texture(const FaceTexture& texture) {
    for (uint32_t i = 1; i < next_face_texture; ++i) {
        if (std::memcmp(&face_textures[i], &texture, 7) == 0) return static_cast<uint16_t>(i);
    }
    return 0;
}

// The same search over quad textures, comparing the first 9 bytes.
uint16_t find_quad_texture(const QuadTexture& texture) {
    for (uint32_t i = 1; i < next_texture; ++i) {
        if (std::memcmp(&textures[i], &texture, 9) == 0) return static_cast<uint16_t>(i);
    }
    return 0;
}

// An index past the table counts as success with nothing to do; false is kept for a full textures
// array. last_frame is inclusive, and at most 10 frames are handled whatever it says.
bool copy_anim_tmap_textures(uint32_t anim) {
    if (anim >= level_array_capacity(LEVEL_ARRAY_ANIM_TMAPS)) return true;
    AnimTmap& a = anim_tmaps[anim];
    const uint32_t cap = level_array_capacity(LEVEL_ARRAY_TEXTURES);
    for (uint32_t f = 0; f <= a.last_frame && f < 10; ++f) {
        if (next_texture >= cap) return false;
        // A frame that points outside textures gets a copy of record 0.
        uint16_t source = a.frames[f] < cap ? a.frames[f] : 0;
        textures[next_texture] = textures[source];
        a.frames[f] = next_texture++;
    }
    return true;
}

void rotate_texture_corners(uint16_t texture) {
    if (texture == 0) return;
    // Removes the two top bits: 0x4005 means slot 5. The lookup below, not those bits, decides
    // whether the slot is animated.
    const uint16_t slot = texture & 0x3fff;
    uint16_t anim = world_service_hooks.find_anim_tmap(slot);
    if (anim == 0 || anim >= level_array_capacity(LEVEL_ARRAY_ANIM_TMAPS)) {
        turn_corners(slot);
        return;
    }
    const AnimTmap& a = anim_tmaps[anim];
    for (uint32_t f = 0; f <= a.last_frame && f < 10; ++f) turn_corners(a.frames[f]);
}

// At scale 32 a coordinate of 100 becomes 50. The shift rounds down, so 5 becomes 2 but -5 becomes
// -3.
void scale_point(ObjectPoint& point) {
    point.x = static_cast<int16_t>((point.x * object_scale_x) >> 6);
    point.y = static_cast<int16_t>((point.y * object_scale_y) >> 6);
    point.z = static_cast<int16_t>((point.z * object_scale_z) >> 6);
}

// Measures from the origin of the object's points along each axis, not diagonally. A largest value
// of 300 gives 300 * 170 / 256 = 199; an invalid object gives 0.
int32_t object_radius(uint32_t object) {
    PointRange r = points_of(object);
    if (!r.valid) return 0;
    int32_t largest = 0;
    for (uint32_t p = r.first; p <= r.last; ++p) {
        largest = std::max({largest, std::abs(static_cast<int32_t>(object_points[p].x)),
                            std::abs(static_cast<int32_t>(object_points[p].z))});
    }
    return largest * 170 / 256;
}

int32_t object_top(uint32_t object) {
    PointRange r = points_of(object);
    if (!r.valid) return 0;
    int32_t top = 0;
    for (uint32_t p = r.first; p <= r.last; ++p) {
        top = std::max(top, static_cast<int32_t>(object_points[p].y));
    }
    return top;
}

void register_world_objects_world_state() {
    // Each variable gets its own reset because the registry's default of zero fill would hand out
    // record 0 and scale every point to nothing. The pointer and start value are captured by copy,
    // as the reset runs long after this function returns.
    auto counter = [](const char* name, uint16_t* variable, uint16_t initial,
                      LevelStart level_start = LevelStart::kWritesWhole) {
        register_world_variable(
            name, variable, sizeof *variable,
            [variable, initial](std::span<uint8_t>) { *variable = initial; }, level_start);
    };
    counter("next_object", &next_object, 1);
    counter("next_object_point", &next_object_point, 1);
    counter("next_object_face", &next_object_face, 1);
    counter("next_object_face4", &next_object_face4, 1);
    counter("next_texture", &next_texture, 1);
    counter("next_face_texture", &next_face_texture, 1);
    counter("next_anim_tmap", &next_anim_tmap, 1);
    counter("next_normal", &next_normal, 1);
    // The map's and the level's objects are scaled before the level's preparation sets the
    // scale.
    counter("object_scale_x", &object_scale_x, 64, LevelStart::kLeavesSome);
    counter("object_scale_y", &object_scale_y, 64, LevelStart::kLeavesSome);
    counter("object_scale_z", &object_scale_z, 64, LevelStart::kLeavesSome);
}

uint16_t create_owned_world_object(uint16_t x, uint16_t z, int32_t prototype, uint16_t height,
                                   int16_t owner) {
    const uint16_t normals_before = next_normal;
    const uint16_t object = create_world_object(x, z, prototype, height);
    if (object == 0) return 0;
    // Read before compute_vertex_normals, so that the two values bracket only what the build added
    // and any normals added next fall outside them.
    const uint16_t normals_built = next_normal;
    compute_vertex_normals(object);
    drop_build_normals(normals_before, normals_built, object);
    // Replaces the owner that create_world_object took from the free list.
    objects[object].owner = owner;
    return object;
}
