// data\Mech.dat: the walking machine's poses, sequences and keyframes.
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos_paths.h"
#include "shell/data_file_loading.h"
#include "sim/mech.h"

namespace {

int32_t file_i32(const uint8_t* p) {
    return static_cast<int32_t>(file_u32(p));
}

// A pose record is kMechJoints joint records followed by one byte per joint. The y translation and
// the first and third angles change sign on the way in, so code that compares a loaded pose with
// the file must expect them mirrored.
void read_pose(const uint8_t* p, MechPose& pose) {
    for (int j = 0; j < kMechJoints; ++j) {
        const uint8_t* r = p + j * kMechJointRecordSize;
        MechJoint& joint = pose.joints[j];
        joint.translation[0] = file_i32(r);
        // Negated in unsigned arithmetic, so the lowest 32-bit value wraps round to itself instead
        // of overflowing.
        joint.translation[1] = static_cast<int32_t>(0u - file_u32(r + 4));
        joint.translation[2] = file_i32(r + 8);
        // The opposite turn, kept in 0 to 2047: 512 becomes 1536, and 0 becomes 2048, which the
        // mask brings back to 0.
        joint.angle[0] = static_cast<int32_t>((2048u - file_u32(r + 12)) & 2047u);
        joint.angle[1] = file_i32(r + 16) & 2047;
        joint.angle[2] = static_cast<int32_t>((2048u - file_u32(r + 20)) & 2047u);
    }
    // A non-zero byte says the pose moves that joint; interpolate_mech_joints picks the channel
    // for a part by it.
    std::memcpy(pose.moves, p + kMechJoints * kMechJointRecordSize, kMechJoints);
}

bool in_range(int32_t value, int32_t count) {
    return value >= 0 && value < count;
}

}  // namespace

// Checks the whole file before it writes anything, so a false return leaves the arena as it was
// and gives the cause in reason.
bool parse_mech_data(std::span<const uint8_t> bytes, MechArena& arena, std::string& reason) {
    // The record offsets below have no bounds checks of their own: they rely on this exact size.
    if (bytes.size() != kMechFileSize) {
        reason = "it holds " + std::to_string(bytes.size()) + " bytes, not " +
                 std::to_string(kMechFileSize);
        return false;
    }
    const uint8_t* sequences = bytes.data() + kMechPoses * kMechPoseRecordSize;
    const uint8_t* keyframes = sequences + kMechSequences * kMechSequenceRecordSize;
    for (int s = 0; s < kMechSequences; ++s) {
        const int32_t first = file_i32(sequences + s * kMechSequenceRecordSize);
        if (!in_range(first, kMechKeyframes)) {
            reason = "sequence " + std::to_string(s) + " starts at keyframe " +
                     std::to_string(first) + ", outside 0 to 1023";
            return false;
        }
    }
    // The links and the pose number are checked here because they serve as indices later. The
    // value at r + 13 is let through unchecked, as it is a duration, for which the animation's
    // sums allow any number.
    for (int k = 0; k < kMechKeyframes; ++k) {
        const uint8_t* r = keyframes + k * kMechKeyframeRecordSize;
        if (!in_range(file_i32(r + 1), kMechKeyframes) ||
            !in_range(file_i32(r + 5), kMechKeyframes) || !in_range(file_i32(r + 9), kMechPoses)) {
            reason =
                "keyframe " + std::to_string(k) + " names a keyframe or pose that is not there";
            return false;
        }
    }
    // The arena is written only from here on, when nothing can fail any more.
    for (int p = 0; p < kMechPoses; ++p)
        read_pose(bytes.data() + p * kMechPoseRecordSize, arena.poses[p]);
    for (int s = 0; s < kMechSequences; ++s) {
        const uint8_t* r = sequences + s * kMechSequenceRecordSize;
        arena.sequences[s] = {file_i32(r), r[8]};
    }
    for (int k = 0; k < kMechKeyframes; ++k) {
        const uint8_t* r = keyframes + k * kMechKeyframeRecordSize;
        arena.keyframes[k] = {file_i32(r + 1), file_i32(r + 5), file_i32(r + 9), file_i32(r + 13)};
    }
    return true;
}

// The companion text file is named by the callers but never read.
int32_t load_mech_file(const char* dat_name, const char*) {
    std::vector<uint8_t> bytes;
    const DataFileResult read = read_data_file(dat_name, kMechFileSize + 1, bytes);
    if (read == DataFileResult::kMissing) {
        // Every level with a machine reads it again: said once, as the game plays on.
        if (first_word_on_file(dat_name))
            std::fprintf(stderr,
                         "game: %s is missing; the walking machines keep every joint still.\n",
                         dos_display_name(dat_name).c_str());
        return 0;
    }
    // Any other failed read also returns 0, and this function prints nothing for it.
    if (read != DataFileResult::kLoaded) return 0;
    std::string reason;
    if (!parse_mech_data(bytes, mech_arena, reason)) {
        report_bad_data_file(dat_name, "%s", reason.c_str());
        return 0;
    }
    return 1;
}
