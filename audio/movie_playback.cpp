#include "audio/movie_playback.h"

#include <cstring>

#include "audio/audio_state.h"
#include "audio/movie/movie_kit_sound.h"
#include "audio/movie/movie_output.h"
#include "audio/movie/movie_pacing.h"
#include "audio/movie/movie_report.h"
#include "audio/movie/movie_stream.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/screen_state.h"
#include "platform/host.h"

uint8_t movie_palette[768];

namespace {

// The decoder's sound goes to the game's digital driver, bound once for the run; without a
// driver the movie plays silently.
bool bind_movie_sound() {
    KitDigitalDriver* driver = get_digital_driver();
    if (!driver) return false;
    movie_use_digital_driver(0, driver);
    return true;
}

bool abort_requested(uint32_t flags) {
    if (host_quit_requested()) return true;
    if (flags & MOVIE_NO_ABORT) return false;
    // Held keys count: the player never clears them, so the caller sees them held too.
    return key_table[KEY_ESC] || key_table[KEY_ENTER] || key_table[KEY_SPACE] || left_button;
}

// Centres the movie in the back buffer; false when it does not fit.
bool show_in_back_buffer(Movie* movie) {
    const int32_t x = (buffer_width - static_cast<int32_t>(movie->header.width)) / 2;
    const int32_t y = (buffer_height - static_cast<int32_t>(movie->header.height)) / 2;
    if (!back_buffer || x < 0 || y < 0) {
        report_movie_problem(movie, "a %ux%u movie does not fit the %dx%d screen",
                             movie->header.width, movie->header.height, buffer_width,
                             buffer_height);
        return false;
    }
    return movie_set_buffer(back_buffer, static_cast<uint32_t>(buffer_height),
                            static_cast<uint32_t>(buffer_width), static_cast<uint32_t>(y),
                            static_cast<uint32_t>(x), movie);
}

void show_frame(Movie* movie) {
    std::memcpy(movie_palette, movie->current_palette, sizeof movie_palette);
    movie_do_frame(movie);
    wait_vertical_retrace();
    set_palette(movie_palette);
    copy_back_buffer_to_screen();
}

}  // namespace

int32_t play_movie(const char* name, uint32_t flags) {
    left_button = 0;  // the press that started the movie does not end it
    const bool sound = !(flags & MOVIE_NO_SOUND) && bind_movie_sound();
    Movie* movie =
        movie_open(kMovieDefaultReadAhead, sound ? uint32_t{MOVIE_OPEN_ALL_TRACKS} : 0u, name);
    if (!movie) return 0;
    if (!show_in_back_buffer(movie)) {
        movie_close(movie);
        return 0;
    }
    bool aborted = false;
    for (uint32_t frame = 0; !aborted && ((flags & MOVIE_LOOP) || frame < movie->header.frames);
         ++frame) {
        show_frame(movie);
        // Input from outside the host's events (a maintainer's script) comes in here too, so
        // that it can end the film as a player's key does.
        host_held_frame();
        movie_next_frame(movie);
        while (movie_wait(movie)) {
            if (abort_requested(flags)) {
                aborted = true;
                break;
            }
        }
    }
    movie_close(movie);
    return 1;
}
