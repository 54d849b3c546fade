/*
 * Moves the scanner's two animations on by one step per call: the rings that spread from blips,
 * and the fans of rays that sweep from a signal's origin towards its target. Both live in shared
 * arrays that the drawing code projects afterwards. A zero period marks an idle blip; a signal
 * slot is free when its sweep length and its frames left are both zero.
 */
#include <algorithm>
#include <cstdlib>

#include "mission_ui/scanner.h"
#include "shell/colour_tables.h"
#include "shell/sine_table.h"
#include "shell/square_root_angle.h"

namespace {

constexpr int kOneShotBlip = 15;
constexpr int32_t kRaySpread = 60, kRayStep = 30;

void restart_ring(int blip) {
    for (auto& p : blip_ring_points[blip]) {
        p[0] = scanner_blips[blip].z;
        p[1] = scanner_blips[blip].x;
    }
}

// |dz|, |dx| measured without a square root.
int32_t distance_estimate(int32_t dz, int32_t dx) {
    // Weighs the longer side by about 0.961 and the shorter by 0.398: sides 4096 and 3072 give
    // 5160, where the true length is 5120.
    const int32_t a = std::max(std::abs(dz), std::abs(dx)),
                  b = std::min(std::abs(dz), std::abs(dx));
    return a - (a >> 5) - (a >> 7) + (b >> 2) + (b >> 3) + (b >> 6) + (b >> 7);
}

void aim_signal(int slot) {
    ScannerSignal& s = scanner_signals[slot];
    const int32_t dz = s.target_z - s.origin_z, dx = s.target_x - s.origin_x;
    // A ray step below is about 1 << 17 long, so the shift turns the distance into the frames a
    // sweep needs; less than one step gives 0.
    s.sweep_length = static_cast<uint8_t>(distance_estimate(dz, dx) >> 17);
    s.colour = colour_white;
    const int32_t d = compute_angle(dz, dx);
    for (int k = 0; k < kSignalRays; ++k) {
        const int32_t angle = (d - kRaySpread + kRayStep * k) & 2047;
        ScannerRay& r = scanner_rays[slot][k];
        r.z = s.origin_z;
        r.x = s.origin_x;
        r.step_z = (sine_of(angle) * 512) >> 8;
        r.step_x = -((cosine_of(angle) * 512) >> 8);
    }
}

}  // namespace

void update_scanner_blips() {
    for (int i = 0; i < kScannerBlips; ++i) {
        ScannerBlip& b = scanner_blips[i];
        if (b.period == 0) continue;
        ++b.phase;
        // A phase set equal to the period is one past it here, so even the one-shot blip first
        // starts its ring; only counting up to exactly the period ends it.
        if (b.phase >= b.period) {
            if (i == kOneShotBlip && b.phase == b.period) {
                b.period = 0;
            } else {
                restart_ring(i);
                b.phase = static_cast<uint8_t>(b.phase - b.period);
            }
        }
        for (int k = 0; k < kRingPoints; ++k) {
            blip_ring_points[i][k][0] += blip_ring_directions[k][0] << b.speed_shift;
            blip_ring_points[i][k][1] += blip_ring_directions[k][1] << b.speed_shift;
        }
    }
}

int32_t add_scanner_signal(int32_t origin_z, int32_t origin_x, int32_t target_z, int32_t target_x,
                           uint8_t delay) {
    for (int slot = 0; slot < kScannerSignals; ++slot) {
        ScannerSignal& s = scanner_signals[slot];
        if (s.sweep_length != 0 || s.frames_left != 0) continue;
        s.origin_z = origin_z;
        s.origin_x = origin_x;
        s.target_z = target_z;
        s.target_x = target_x;
        aim_signal(slot);
        s.frames_left = delay;
        return slot;
    }
    return -1;
}

void update_scanner_signals() {
    active_scanner_signals = 0;
    for (int slot = 0; slot < kScannerSignals; ++slot) {
        ScannerSignal& s = scanner_signals[slot];
        if (s.frames_left == 0) continue;
        ++active_scanner_signals;
        for (ScannerRay& r : scanner_rays[slot]) {
            r.z += r.step_z;
            r.x += r.step_x;
        }
        // Aiming again after a sweep puts the rays back at the origin and picks up ends that have
        // moved.
        if (--s.frames_left == 0) {
            aim_signal(slot);
            s.frames_left = s.sweep_length;
        }
    }
}
