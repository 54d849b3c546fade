#include <algorithm>

#include "mission_ui/message_ticker.h"
#include "mission_ui/scanner.h"
#include "shell/players.h"
#include "sim/objectives.h"

// What the objectives show this frame: their blips, the groups they point out, the signal
// from a target to its objective point, and the banner the ticker scrolls.
void take_objective_display() {
    const ObjectiveDisplay& d = objective_display;
    scanner_target_count =
        static_cast<uint8_t>(std::clamp<int32_t>(d.highlighted_count, 0, kScannerTargets));
    for (int i = 0; i < scanner_target_count; ++i) {
        scanner_target_groups[i] = d.highlighted_groups[i][0];
        scanner_target_colours[i] = d.highlighted_groups[i][1];
    }
    for (int i = 0; i < kObjectiveBlips && i < kScannerBlips; ++i) {
        const ObjectiveBlip& o = d.blips[i];
        ScannerBlip& b = scanner_blips[i];
        if (!o.on) {
            b.period = 0;
            continue;
        }
        // A blip just switched on starts with its ring at the blip; one kept on follows its
        // target with its pulse running, so that a moving target still shows its ring.
        if (b.period == 0) {
            b = ScannerBlip{o.x, o.z, o.colour, o.period, o.size, o.period};
            continue;
        }
        b.x = o.x;
        b.z = o.z;
        b.colour = o.colour;
        b.period = o.period;
        b.speed_shift = o.size;
    }
    if (d.signal_running) {
        scanner_signal_requested = 1;
        ScannerSignal& first = scanner_signals[0];
        if (first.sweep_length != 0 || first.frames_left != 0) {
            first.origin_x = d.signal_from[0], first.origin_z = d.signal_from[1];
            first.target_x = d.signal_to[0], first.target_z = d.signal_to[1];
        } else {
            add_scanner_signal(d.signal_from[1], d.signal_from[0], d.signal_to[1], d.signal_to[0],
                               1);
        }
    }
    if (!network_game && d.banner_text) ticker_text = d.banner_text;
}
