// Stand-in until the SoundFont upload is built: a preloaded bank is recorded as loaded, and
// nothing is ever uploaded.
#include "audio/soundfont.h"

#include "audio/audio_state.h"

namespace {

bool loaded = false;

}  // namespace

void load_soundfont(const char*) {
    if (soundfont_preloaded) loaded = true;
}

void release_soundfont() {
    if (!soundfont_preloaded) loaded = false;
}

bool soundfont_loaded() {
    return loaded;
}
