// The host's process numbers: this program's own, and whether a process still runs. A file
// writer puts its number in the names of its temporary files, so that a later writer can tell
// a file left by a writer that was killed from one still being written.
#pragma once

#include <cstdint>

int64_t host_process_id();
// False only when no process of that number runs (numbers 0 and below name none).
bool host_process_running(int64_t id);
