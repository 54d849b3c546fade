// Calls from the audio and movie code up into the shell, which is built above it: the screen
// around a movie and the movie memory. Start-up fills them in; until then each does nothing.
#pragma once

#include <cstdint>

struct AudioHooks {
    // The briefing and result movies.
    void (*setup_screen_mode)(uint16_t mode);
    void (*clear_and_present_screen)();
    void (*reset_movie_memory)();
};

extern AudioHooks audio_hooks;

// Puts every entry back to its default.
void reset_audio_hooks();
