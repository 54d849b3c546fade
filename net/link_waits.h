// How a wait of the links ends when the program is asked to quit (its window closed, the
// process told to stop): a wait under way then lasts no longer than a short grace, in which a
// station that answers has answered; one that does not is left to notice by its own time-out.
#pragma once

#include <cstdint>

inline constexpr uint32_t kQuitGraceTicks = 50;

// A wait that began before the quit was asked for ends once the grace has passed since the
// wait's start (so at most the grace after the quit). A wait that began after it (the turn of
// a run told to stop at a given turn) goes on as usual.
class QuitWatch {
  public:
    explicit QuitWatch(uint32_t start_ticks);
    bool ends_wait() const;

  private:
    uint32_t start_;
    bool quit_at_start_;
};

// Whether the last wait watched so was ended by the quit: one that ended otherwise (its peer
// silent past the time-out, its player giving it up) was not, though a quit may have been asked
// for before it began.
bool quit_ended_last_wait();
