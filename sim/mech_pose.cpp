// The machine's animation: two channels step through keyframes, the joints move towards the
// pose of the keyframe so that they reach it as its timer runs out, and the parts are placed
// and turned down the skeleton from the root.
#include <climits>
#include <cstdlib>

#include "shell/matrices.h"
#include "shell/thing_pools.h"
#include "shell/wrapping_arith.h"
#include "sim/mech.h"

namespace {

bool is_pose(int32_t pose) {
    return pose >= 0 && pose < kMechPoses;
}
bool is_keyframe(int32_t keyframe) {
    return keyframe >= 0 && keyframe < kMechKeyframes;
}

// The machine's sums wrap round in 32 bits (wrapping_arith.h): a data file's translations and
// durations may be anything.
int32_t wrapped_abs(int32_t value) {
    return wrap32(std::abs(int64_t{value}));
}
// A step of `difference` over `turns` turns (the whole of it when none are left).
int32_t step_over(int32_t difference, int32_t turns) {
    return turns == 0 ? difference : wrap32(int64_t{difference} / turns);
}

// The way from a to b round the turn that is shorter.
int32_t shorter_way(int32_t a, int32_t b) {
    const int32_t d = wrap32(int64_t{b} - a);
    const int32_t s = d < 0 ? -1 : 1;
    const int32_t other = wrap32(-s * (int64_t{2048} - wrapped_abs(d)));
    return wrapped_abs(other) < wrapped_abs(d) ? other : d;
}

int32_t part_of(int32_t number) {
    return number >= 0 && number < kMechParts ? number : -1;
}

bool has_zero_row(const MechMatrix& m) {
    for (const auto& row : m)
        if (row[0] == 0 && row[1] == 0 && row[2] == 0) return true;
    return false;
}

// Component i of a part's place: its parent's place plus the turned offset. A data file's
// translations and a matrix's entries may be anything, so the products and sums wrap round
// (64 bits for the turned vector, then 32 bits for the place) instead of trapping.
int32_t placed(int32_t parent, const MechMatrix& m, const int64_t v[3], int i) {
    uint64_t sum = 0;
    for (int r = 0; r < 3; ++r)
        sum += static_cast<uint64_t>(int64_t{m[r][i]}) * static_cast<uint64_t>(v[r]);
    return wrap32(int64_t{parent} + wrap32(static_cast<int64_t>(sum) >> 14));
}

void transform_part(int32_t number, const int32_t parent[3], const MechMatrix& m, int32_t depth) {
    if (part_of(number) < 0 || depth > kPartsPerMech) return;
    MechPart& part = mech_arena.parts[number];
    int64_t v[3];
    for (int i = 0; i < 3; ++i) v[i] = int64_t{part.offset[i]} + part.translation[i];
    for (int i = 0; i < 3; ++i) part.position[i] = placed(parent[i], m, v, i);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) part.orientation[r][c] = m[r][c];
    bool turned = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (part.angle[axis] == 0 || has_zero_row(part.orientation)) continue;
        rotate_mech_matrix(part.orientation, part.angle[axis], axis);
        turned = true;
    }
    if (turned) orthonormalise_mech_matrix(part.orientation);
    if (is_thing_index(part.thing)) {
        Thing* t = thing_at(part.thing);
        if (t->comcur < kRotationMatrixCapacity) {
            RotationMatrix& out = rotation_matrices[t->comcur];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) out.m[r][c] = part.orientation[c][r];
        }
        t->x = part.position[0];
        t->y = part.position[1];
        t->z = part.position[2];
    }
    for (int k = 0; k < part.child_count && k < kMechChildren; ++k)
        transform_part(part.children[k], part.position, part.orientation, depth + 1);
}

}  // namespace

int32_t step_mech_animation(int32_t n) {
    if (n < 0 || n >= kMechInstances) return INT32_MAX;
    MechInstance& mi = mech_arena.instances[n];
    int32_t reached = INT32_MAX;
    for (int ch = 1; ch >= 0; --ch) {
        if (!mi.active[ch]) continue;
        if (mi.timer[ch] > 0) {
            --mi.timer[ch];
            continue;
        }
        if (!is_keyframe(mi.keyframe[ch])) {
            mi.active[ch] = 0;
            continue;
        }
        const int32_t k = mech_arena.keyframes[mi.keyframe[ch]].next;
        const int32_t seq = mi.sequence[ch];
        const bool wraps = seq >= 0 && seq < kMechSequences &&
                           k == mech_arena.sequences[seq].first_keyframe &&
                           mech_arena.sequences[seq].loops == 0;
        if (wraps || !is_keyframe(k)) {
            mi.active[ch] = 0;
            mi.timer[ch] = 0;
            continue;
        }
        mi.keyframe[ch] = k;
        mi.timer[ch] = mech_arena.keyframes[k].duration;
        mi.pose[ch] = mech_arena.keyframes[k].pose;
        reached = mi.pose[ch];
    }
    interpolate_mech_joints(n);
    return reached;
}

void interpolate_mech_joints(int32_t n) {
    const MechInstance& mi = mech_arena.instances[n];
    for (int32_t i = 0; i < mi.part_count; ++i) {
        const int32_t number = part_of(mi.first_part + i);
        if (number < 0) return;
        MechPart& part = mech_arena.parts[number];
        if (part.joint < 0 || part.joint >= kMechJoints) continue;
        int ch = -1;
        for (int c = 1; c >= 0 && ch < 0; --c)
            if (is_pose(mi.pose[c]) && mech_arena.poses[mi.pose[c]].moves[part.joint]) ch = c;
        if (ch < 0) continue;
        const MechJoint& j = mech_arena.poses[mi.pose[ch]].joints[part.joint];
        const int32_t t = mi.timer[ch];
        for (int a = 0; a < 3; ++a) {
            const int32_t d = shorter_way(part.angle[a], j.angle[a]);
            part.angle[a] = wrap32(int64_t{part.angle[a]} + step_over(d, t)) & 2047;
            const int32_t dt = wrap32(int64_t{j.translation[a]} - part.translation[a]);
            part.translation[a] = wrap32(int64_t{part.translation[a]} + step_over(dt, t));
        }
    }
}

void pose_mech_parts(const Thing* v) {
    const int32_t n = mech_instance_of(*v);
    if (n < 0) return;
    const MechInstance& mi = mech_arena.instances[n];
    const int32_t root[3] = {v->x >> 8, (v->y >> 5) + 600, v->z >> 8};
    transform_part(mi.first_part, root, mi.orientation, 0);
}
