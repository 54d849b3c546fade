#include "net/link_waits.h"

#include "net/ipx_sessions.h"
#include "platform/host.h"
#include "shell/game_clock.h"

QuitWatch::QuitWatch(uint32_t start_ticks)
    : start_(start_ticks), quit_at_start_(host_quit_requested()) {}

bool QuitWatch::ends_wait() const {
    if (quit_at_start_ || !host_quit_requested()) return false;
    return ticks_since(start_, get_ticks()) > kQuitGraceTicks;
}
