// Log files written a line at a time, and the error log built on them.
#include "shell/error_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "shell/file_services.h"

LogFile error_log{};
uint8_t error_log_open = 0;

namespace {

// Longest path without its zero; the path in LogFile must have room for one character more, as it
// is filled by strcpy.
constexpr size_t kLongestPath = 144;
constexpr size_t kLongestPrefix = 32;
constexpr size_t kErrorMessageRoom = 512;

// Formats twice, first to measure and then to write. The first pass uses a copy because it
// consumes its argument list. The text has room for the closing zero and is then cut by one; an
// error or an empty result gives an empty string.
std::string format_text(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
    return text;
}

std::string printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_text(format, args);
    va_end(args);
    return text;
}

enum class Header { none, created, appended };

// Decides what the first write puts at the top. The order matters: a path that fails the access
// check counts as created even for an appending log, and only then do the overwrite and append
// flags decide.
Header choose_header(const LogFile& log) {
    uint32_t f = log.flags;
    if ((f & LOG_HEADER) && !check_file_access(log.path)) return Header::created;
    if ((f & LOG_OVERWRITE) && (f & LOG_HEADER)) return Header::created;
    if ((f & LOG_APPEND) && (f & LOG_HEADER_ON_APPEND)) return Header::appended;
    return Header::none;
}

std::string header_text(const LogFile& log, Header header, const ClockCalendar& now) {
    // An appended header starts with an empty line to part it from the older entries.
    std::string text = header == Header::appended ? "\n" : "";
    text += printed("LOG %s", header == Header::created ? "CREATED" : "APPENDED");
    bool time = log.flags & LOG_HEADER_TIME;
    if (time) text += printed("  @ %02d:%02d:%02d", now.hour, now.minute, now.second);
    if (log.flags & LOG_HEADER_DATE) {
        // The date brings its own "@" only when no time stands before it.
        text += printed(" %s%d-%02d-%d", time ? " " : "  @ ", now.day, now.month, now.year);
    }
    return text + "\n\n";
}

std::string line_stamp(const LogFile& log, const ClockCalendar& now) {
    std::string text;
    if (log.flags & LOG_LINE_DATE) text += printed("%02d-%02d-%d ", now.day, now.month, now.year);
    if (log.flags & LOG_LINE_TIME) {
        text += printed("%02d:%02d:%02d ", now.hour, now.minute, now.second);
    }
    return text;
}

int32_t open_log(LogFile* log) {
    // An overwriting log is emptied by its first write only; later writes open the same file again
    // and must keep what this log already wrote.
    bool truncate = !log->opened && (log->flags & LOG_OVERWRITE);
    int32_t handle = open_plain_file(log->path, truncate ? 0 : 1);
    if (handle < 0) return -1;
    if (seek_file(handle, 0, 2) < 0) {
        close_file(handle);
        return -1;
    }
    // Set only after both steps succeed, so a failed opening leaves the next write to choose the
    // header and truncate again.
    log->opened = 1;
    return handle;
}

// Opens, writes and closes the file for each message, so no handle is held between calls. Returns
// 1 on success and -1 on failure.
int32_t write_text(LogFile* log, const std::string& message) {
    if (!log || !log->set_up) return -1;
    // A message dropped by a suspended log counts as written, so callers see no error.
    if (log->suspended) return 1;
    // Must come before open_log, which sets opened and may create the file; after it, the access
    // check could no longer tell a new log.
    Header header = log->opened ? Header::none : choose_header(*log);
    int32_t handle = open_log(log);
    if (handle < 0) return -1;
    ClockCalendar now = clock_calendar();
    // The whole entry is gathered first and goes out in one write: header, stamp, prefix, message.
    std::string text = header == Header::none ? "" : header_text(*log, header, now);
    text += line_stamp(*log, now);
    text += log->prefix;
    text += message;
    int32_t written = write_file(handle, text.data(), static_cast<uint32_t>(text.size()));
    int32_t closed = close_file(handle);
    // A short write or a failed close makes the whole message fail.
    return written == static_cast<int32_t>(text.size()) && closed == 1 ? 1 : -1;
}

}  // namespace

int32_t init_log_file(LogFile* log, const char* path, uint32_t flags) {
    if (!log) return -1;
    *log = LogFile{};
    uint32_t mode = flags & (LOG_OVERWRITE | LOG_APPEND);
    // Exactly one of the two modes must be given.
    if (mode == 0 || mode == (LOG_OVERWRITE | LOG_APPEND)) return -1;
    if (!path || std::strlen(path) > kLongestPath) return -1;
    std::strcpy(log->path, path);
    log->flags = flags;
    log->set_up = 1;
    return 1;
}

// Adds no newline of its own; the caller's format has to end the line.
int32_t write_log_file(LogFile* log, const char* format, ...) {
    if (!log || !log->set_up || !format) return -1;
    va_list args;
    va_start(args, format);
    std::string message = format_text(format, args);
    va_end(args);
    return write_text(log, message);
}

// Forgets the path, flags and prefix and leaves the file on disk. There is nothing to close, as
// each write closes its own handle.
int32_t reset_log_file(LogFile* log) {
    if (!log || !log->set_up) return -1;
    *log = LogFile{};
    return 1;
}

int32_t set_log_prefix(LogFile* log, const char* prefix) {
    if (!log || !log->set_up) return -1;
    if (!prefix) {
        log->prefix[0] = 0;
        return 1;
    }
    // At most 32 characters; a longer prefix is refused and the earlier one stays.
    if (std::strlen(prefix) > kLongestPrefix) return -1;
    std::strcpy(log->prefix, prefix);
    return 1;
}

int32_t delete_log_file(LogFile* log) {
    if (!log || !log->set_up) return -1;
    if (delete_file(log->path) != 1) return -1;
    // The next write is a first write again, with header and truncation decided anew.
    log->opened = 0;
    return 1;
}

int32_t suspend_log_file(LogFile* log) {
    if (!log || !log->set_up) return -1;
    log->suspended = 1;
    return 1;
}

int32_t resume_log_file(LogFile* log) {
    if (!log || !log->set_up) return -1;
    log->suspended = 0;
    return 1;
}

// Sets up the path and flags only; the file itself is opened by the first log_error. A second call
// before close_error_log is refused.
int32_t open_error_log(const char* directory, const char* file_name, int32_t fresh) {
    if (error_log_open) return -1;
    char path[kLongestPath + 1] = "";
    if (build_current_directory_path(1, directory, file_name ? file_name : "ERROR.LOG", path,
                                     sizeof path) != 1) {
        return -1;
    }
    uint32_t flags = LOG_HEADER | LOG_HEADER_DATE | LOG_HEADER_TIME;
    // LOG_HEADER_ON_APPEND is not set, so an appending error log gets a header when the file is
    // new and none when it already exists.
    flags |= fresh ? LOG_OVERWRITE : LOG_APPEND;
    if (init_log_file(&error_log, path, flags) != 1) return -1;
    set_log_prefix(&error_log, "Error: ");
    error_log_open = 1;
    return 1;
}

int32_t close_error_log() {
    if (!error_log_open) return -1;
    if (reset_log_file(&error_log) != 1) return -1;
    error_log_open = 0;
    return 1;
}

int32_t log_error(const char* format, ...) {
    if (!error_log_open || !format) return -1;
    // The message is cut to fit its 512-byte buffer, newline included.
    char message[kErrorMessageRoom];
    va_list args;
    va_start(args, format);
    // The size given is 511, so at most 510 characters and a zero are written. The newline then
    // makes 511 and the closing zero fills the 512th byte.
    int n = std::vsnprintf(message, sizeof message - 1, format, args);
    va_end(args);
    if (n < 0) return -1;
    std::strcat(message, "\n");
    // Passed through "%s" because the message is already formatted, and a percent sign in it would
    // otherwise be read as a new conversion.
    return write_log_file(&error_log, "%s", message);
}
