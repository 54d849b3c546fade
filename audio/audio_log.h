// The audio code's numbered console log ("TW1 - ..."): printed only while the environment
// variable DEBUG_TW_AUDIO is set at audio start-up.
#pragma once

#include <string>

extern bool audio_log_on;

// A line, with its line end.
void audio_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text without a line end, continued by the next call.
void audio_log_part(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Tests read the log here instead of the console; null prints again.
void capture_audio_log(std::string* into);
