// A busy machine that holds the test's program up once, a millisecond after it is made: a
// signal's handler keeps the program from running for a while, as another program given the
// processor does. A wait under way then lasts longer than it asked for.
#pragma once

#include <signal.h>
#include <sys/time.h>
#include <time.h>

#include <chrono>

class HeldUpMachine {
  public:
    explicit HeldUpMachine(std::chrono::microseconds held) {
        held_for = held;
        struct sigaction action = {};
        action.sa_handler = [](int) {
            timespec rest = {0, static_cast<long>(held_for.count()) * 1000};
            nanosleep(&rest, nullptr);
        };
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, &before_);
        itimerval timer = {};
        timer.it_value.tv_usec = 1000;
        setitimer(ITIMER_REAL, &timer, nullptr);
    }
    ~HeldUpMachine() {
        const itimerval off = {};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &before_, nullptr);
    }
    HeldUpMachine(const HeldUpMachine&) = delete;
    HeldUpMachine& operator=(const HeldUpMachine&) = delete;

  private:
    static inline std::chrono::microseconds held_for{0};
    struct sigaction before_ = {};
};
