// Formatted log lines written to a text file, one open and close per line. The error log is
// one such file (ERROR.LOG, lines prefixed "Error: ") that stays closed unless opened.
#pragma once

#include <cstdint>

enum LogFlags : uint32_t {
    LOG_OVERWRITE = 0x01,
    LOG_APPEND = 0x02,
    LOG_HEADER = 0x04,
    LOG_HEADER_ON_APPEND = 0x08,
    LOG_HEADER_DATE = 0x10,
    LOG_HEADER_TIME = 0x20,
    LOG_LINE_DATE = 0x40,
    LOG_LINE_TIME = 0x80,
};

struct LogFile {
    char path[145];
    char prefix[33];
    uint32_t flags;
    uint32_t set_up;
    uint32_t opened;
    uint32_t suspended;
};

extern LogFile error_log;
extern uint8_t error_log_open;

int32_t init_log_file(LogFile* log, const char* path, uint32_t flags);
int32_t write_log_file(LogFile* log, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int32_t reset_log_file(LogFile* log);
int32_t set_log_prefix(LogFile* log, const char* prefix);
int32_t delete_log_file(LogFile* log);
int32_t suspend_log_file(LogFile* log);
int32_t resume_log_file(LogFile* log);
int32_t open_error_log(const char* directory, const char* file_name, int32_t fresh);
int32_t close_error_log();
int32_t log_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
