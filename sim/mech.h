// The walking machine (a vehicle of model 59): a skeleton of twelve parts, each a Thing of type
// 35 with its own object and rotation matrix, posed every turn from the keyframed joint poses
// of data\Mech.dat, and thrown apart as burning fragments when the machine is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct Thing;

inline constexpr int kMechInstances = 8;
inline constexpr int kMechParts = 256;
inline constexpr int kMechPoses = 64;
inline constexpr int kMechKeyframes = 1024;
inline constexpr int kMechSequences = 16;
inline constexpr int kMechJoints = 17;
inline constexpr int kPartsPerMech = 12;
inline constexpr int kMechChildren = 8;

// data\Mech.dat: 64 poses, 16 sequences and 1024 keyframes, little-endian, no header.
inline constexpr size_t kMechJointRecordSize = 24;
inline constexpr size_t kMechPoseRecordSize = kMechJoints * kMechJointRecordSize + kMechJoints;
inline constexpr size_t kMechSequenceRecordSize = 137;
inline constexpr size_t kMechKeyframeRecordSize = 17;
inline constexpr size_t kMechFileSize = kMechPoses * kMechPoseRecordSize +
                                        kMechSequences * kMechSequenceRecordSize +
                                        kMechKeyframes * kMechKeyframeRecordSize;
static_assert(kMechPoseRecordSize == 425 && kMechFileSize == 46800);

// A 3 x 3 matrix in 2.14 fixed point, by rows.
using MechMatrix = int32_t[3][3];

struct MechJoint {
    int32_t translation[3];
    int32_t angle[3];  // 0 to 2047
};
struct MechPose {
    MechJoint joints[kMechJoints];
    uint8_t moves[kMechJoints];  // 1 = this pose moves the joint
};
struct MechSequence {
    int32_t first_keyframe;
    uint8_t loops;
};
struct MechKeyframe {
    int32_t previous, next, pose, duration;
};
struct MechInstance {
    int16_t vehicle;  // the vehicle whose body this is
    int32_t first_part;
    int32_t part_count;
    MechMatrix orientation;  // the transpose of the vehicle's rotation matrix
    int32_t created[3];
    int32_t timer[2], pose[2], keyframe[2], sequence[2];
    uint8_t active[2];
};
struct MechPart {
    int16_t thing;
    uint8_t child_count;
    int16_t children[kMechChildren];  // part numbers in the arena
    int16_t joint;
    MechMatrix orientation;
    int32_t angle[3];
    int32_t offset[3];  // from the parent joint
    int32_t translation[3];
    uint8_t drawn;
    int32_t position[3];  // drawing units: x and z map units, y height units
};
struct MechArena {
    MechInstance instances[kMechInstances];
    MechPart parts[kMechParts];
    MechPose poses[kMechPoses];
    MechKeyframe keyframes[kMechKeyframes];
    MechSequence sequences[kMechSequences];
};

extern MechArena mech_arena;
extern int32_t mech_parts_used;
extern int32_t mech_instances_used;

inline constexpr const char* kMechDataFile = "data\\Mech.dat";

// Reads the file image into the arena's poses, sequences and keyframes; false with the reason
// when the image is damaged (the arena's animation data are then left as they were).
bool parse_mech_data(std::span<const uint8_t> bytes, MechArena& arena, std::string& reason);
// 1 loaded, 0 missing or refused. A damaged file is named with the reason each time, a missing
// one said once; either way the arena keeps no animation, and the machines are built and drawn
// with every joint angle and translation 0.
int32_t load_mech_file(const char* dat_name, const char* txt_name);

void init_mech_system();
void reset_mechs();
// No machine built and no animation loaded, as before the first level that has one: a level
// without machines must not inherit the last level's.
void clear_mech_system();
// The vehicle's instance field when the vehicle has no machine.
inline constexpr int16_t kNoMechInstance = -1;
// Whether the arena has room for one more machine (eight in all).
bool mech_has_room();
// Builds the vehicle's machine; without room, the vehicle gets no instance (kNoMechInstance).
void create_mech(int16_t vehicle);
// The instance that is the vehicle's body, or -1 when it has none: the machine calls below
// act only on a machine the vehicle owns.
int32_t mech_instance_of(const Thing& vehicle);
int16_t create_mech_part(uint16_t matrix, int32_t x, int32_t y, int32_t z, uint16_t prototype);
void update_mech(Thing* vehicle);
// The pose reached by the last channel that moved to a new keyframe, or INT32_MAX.
int32_t step_mech_animation(int32_t instance);
void interpolate_mech_joints(int32_t instance);
// Places and turns every part of the machine from its root down.
void pose_mech_parts(const Thing* vehicle);
void destroy_mech(Thing* vehicle);
void update_mech_fragment(Thing* part);

// 2.14 matrix operations of the skeleton.
void rotate_mech_matrix(MechMatrix& m, int32_t angle, int32_t axis);
void orthonormalise_mech_matrix(MechMatrix& m);
// Brings a row back to length 1.0 (0x4000); a row that stays zero becomes `fallback`.
void normalise_mech_row(int32_t row[3], int32_t fallback_axis);
void register_mech_world_state();
