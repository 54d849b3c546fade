/*
 * The hook table starts as a copy of entries that do nothing, so calls need no null check.
 */
#include "audio/audio_hooks.h"

namespace {

const AudioHooks kNoAudioHooks = {
    .setup_screen_mode = [](uint16_t) {},
    .clear_and_present_screen = [] {},
    .reset_movie_memory = [] {},
};

}  // namespace

AudioHooks audio_hooks = kNoAudioHooks;

void reset_audio_hooks() {
    audio_hooks = kNoAudioHooks;
}
