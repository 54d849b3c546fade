/*
 * Formats log text and sends it to the console, or to a string set by capture_audio_log; nothing
 * is formatted while audio_log_on is false.
 */
#include "audio/audio_log.h"

#include <cstdarg>
#include <cstdio>

bool audio_log_on = false;

namespace {

// Belongs to the caller and must outlive its use here.
std::string* capture = nullptr;

void write_log(const char* format, va_list arguments, bool line_end) {
    if (!audio_log_on) return;
    // Longer text is cut to 255 characters; the line end is added separately, so it survives the
    // cut.
    char text[256];
    std::vsnprintf(text, sizeof text, format, arguments);
    if (capture) {
        capture->append(text);
        if (line_end) capture->push_back('\n');
        return;
    }
    std::fputs(text, stdout);
    if (line_end) std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

void audio_log(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    write_log(format, arguments, true);
    va_end(arguments);
}

void audio_log_part(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    write_log(format, arguments, false);
    va_end(arguments);
}

void capture_audio_log(std::string* into) {
    capture = into;
}
