// The game's player of full-screen movies: the briefing and result movies and the outro. A
// movie is shown centred in the back buffer with its own palette, paced by the decoder's
// clock, and ends at its last frame or when the player presses Esc, Enter, Space or the left
// mouse button.
#pragma once

#include <cstdint>

enum MoviePlayFlag : uint32_t {
    MOVIE_NO_SOUND = 0x001,  // without its audio (also when no digital driver is installed)
    MOVIE_NO_ABORT = 0x002,  // keys and mouse do not end the movie
    MOVIE_LOOP = 0x400,      // go on from the start after the last frame
};

// The movie's palette as last handed to the DAC.
extern uint8_t movie_palette[768];

// Plays the movie to its end (blocking): 1 when it was played or broken off, 0 when the file
// does not open as a movie, does not fit the screen or memory runs out.
int32_t play_movie(const char* name, uint32_t flags);
