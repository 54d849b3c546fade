#include "platform/process_ids.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

int64_t host_process_id() {
    return static_cast<int64_t>(getpid());
}

bool host_process_running(int64_t id) {
    if (id <= 0 || id > std::numeric_limits<pid_t>::max()) return false;
    // A process of another user answers "not permitted": it runs all the same.
    return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}
