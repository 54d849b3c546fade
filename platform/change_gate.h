// The gate a device's keys or buttons pass on their way to the game. The game reads whether
// a key is down once a frame, so a press and release that both came between two readings
// would never be seen: a key's change waits until a frame has read its last change (see the
// input frames in platform/host.h). Changes behind a waiting one wait too, so that the game
// gets every change in the order made. Without a frame loop nothing waits, and nothing waits
// longer than a long frame, so that a loop that reads the devices without showing frames
// still gets its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint64_t kLongestInputHoldUs = 250000;

class ChangeGate {
  public:
    explicit ChangeGate(size_t inputs) : inputs_(inputs) {}
    void reset();
    // Whether input id may go down (or up) now. Saying again what it is already (a key's
    // repeat) is no change, and always passes.
    bool may_pass(size_t id, bool down) const;
    // The change has reached the game.
    void passed(size_t id, bool down);

  private:
    struct Input {
        bool down = false;
        bool changed = false;
        uint64_t read_by_frame = 0;  // the frame that surely reads the last change
        uint64_t changed_us = 0;
    };
    std::vector<Input> inputs_;
};
