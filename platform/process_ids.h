// The host's process numbers: this program's own, and whether a process still runs. A file
// writer puts its number in the names of its temporary files, so that a later writer can tell
// a file left by a writer that was killed from one still being written.
#pragma once

#include <cstdint>

int64_t host_process_id();
// False only when no process of that number runs (numbers 0 and below name none).
bool host_process_running(int64_t id);
// When the process of that number started, in whole seconds since 1970 as a file's time is
// given; -1 when no such process runs or the host does not say. A process number is handed out
// again once its process has ended: a process that started after a file was last written did
// not write it, whatever number it has.
int64_t host_process_start_time(int64_t id);
