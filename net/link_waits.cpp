/*
 * One shared flag records whether a quit cut a wait short: building a QuitWatch clears it and
 * ends_wait raises it, so watched waits must not overlap.
 */
#include "net/link_waits.h"

#include "net/ipx_sessions.h"
#include "platform/host.h"
#include "shell/game_clock.h"

namespace {
bool quit_ended = false;
}  // namespace

QuitWatch::QuitWatch(uint32_t start_ticks)
    : start_(start_ticks), quit_at_start_(host_quit_requested()) {
    quit_ended = false;
}

bool QuitWatch::ends_wait() const {
    if (quit_at_start_ || !host_quit_requested()) return false;
    if (ticks_since(start_, get_ticks()) <= kQuitGraceTicks) return false;
    quit_ended = true;
    return true;
}

bool quit_ended_last_wait() {
    return quit_ended;
}
