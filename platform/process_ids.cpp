#include "platform/process_ids.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

int64_t host_process_id() {
    return static_cast<int64_t>(getpid());
}

bool host_process_running(int64_t id) {
    if (id <= 0 || id > std::numeric_limits<pid_t>::max()) return false;
    // A process of another user answers "not permitted": it runs all the same.
    return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

namespace {

// The moment the machine started, in seconds since 1970; -1 when the host does not say.
int64_t boot_time() {
    std::ifstream stat("/proc/stat");
    for (std::string word; stat >> word;) {
        if (word != "btime") continue;
        int64_t seconds = -1;
        return stat >> seconds ? seconds : -1;
    }
    return -1;
}

// The process's start in clock ticks after the machine's: the 22nd field of its stat line,
// counted after the name, which is in brackets and may hold blanks.
int64_t start_ticks(int64_t id) {
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return -1;
    const size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) return -1;
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    constexpr int kFieldsBeforeStart = 19;  // the state (3rd) to the interval timer (21st)
    for (int i = 0; i < kFieldsBeforeStart; ++i)
        if (!(fields >> field)) return -1;
    int64_t ticks = -1;
    return fields >> ticks ? ticks : -1;
}

}  // namespace

int64_t host_process_start_time(int64_t id) {
    if (id <= 0 || id > std::numeric_limits<pid_t>::max()) return -1;
    const int64_t ticks = start_ticks(id);
    const int64_t booted = boot_time();
    const long per_second = sysconf(_SC_CLK_TCK);
    if (ticks < 0 || booted < 0 || per_second <= 0) return -1;
    return booted + ticks / per_second;
}
