/*
 * Delays an input's next change until the frame that reads the last one is over, or the hold limit
 * is reached. The caller asks may_pass, delivers the change, then reports it with passed, which
 * starts the next wait.
 */
#include "platform/change_gate.h"

#include "platform/clock.h"
#include "platform/host.h"

void ChangeGate::reset() {
    for (Input& input : inputs_) input = Input{};
}

bool ChangeGate::may_pass(size_t id, bool down) const {
    if (id >= inputs_.size()) return true;
    const Input& input = inputs_[id];
    if (input.down == down || !input.changed || !host_frame_loop_running()) return true;
    if (host_input_frame() > input.read_by_frame) return true;
    return clock_microseconds() - input.changed_us >= kLongestInputHoldUs;
}

void ChangeGate::passed(size_t id, bool down) {
    if (id >= inputs_.size() || inputs_[id].down == down) return;
    Input& input = inputs_[id];
    input.down = down;
    input.changed = true;
    // Outside the poll the current frame may have read already, so the next one counts: in frame 7
    // that gives 8, and the gate opens in frame 9.
    input.read_by_frame = host_input_frame() + (host_in_frame_poll() ? 0 : 1);
    input.changed_us = clock_microseconds();
}
