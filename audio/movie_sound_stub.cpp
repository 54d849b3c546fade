// Stand-in until the sound kit offers double-buffered samples and timers: movies are silent.
#include "audio/movie_sound.h"

bool bind_movie_sound() {
    return false;
}
