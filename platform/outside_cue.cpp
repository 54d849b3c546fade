/*
 * Turns SIGUSR1 into a flag the program polls; the handler does nothing but set it.
 */
#include "platform/outside_cue.h"

#include <signal.h>

#include <csignal>

namespace {

volatile std::sig_atomic_t cued = 0;

void note_cue(int) {
    cued = 1;
}

void take_signal(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

}  // namespace

void listen_for_outside_cue() {
    cued = 0;
    take_signal(note_cue);
}

bool outside_cue_given() {
    return cued != 0;
}

void forget_outside_cue() {
    // The handler goes before the flag is cleared, or a late cue could set it again.
    take_signal(SIG_DFL);
    cued = 0;
}
