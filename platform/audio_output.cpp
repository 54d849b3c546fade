/*
 * Passes audio opening and closing to the host, handing back the failure reason when the caller
 * wants it.
 */
#include "platform/audio_output.h"

#include "platform/host.h"

bool open_audio_output(uint32_t rate, AudioRender render, std::string* why) {
    std::string reason;
    host().close_audio();
    if (host().open_audio(rate, render, reason)) return true;
    if (why) *why = reason;
    return false;
}

void close_audio_output() {
    host().close_audio();
}
