// When a movie's next frame is due. With an audio track the track's clock paces the video: a
// frame waits until the audio of the frames before it has played, and a frame's video is
// skipped once the audio has run more than half a second ahead. Without audio the movie
// timer and the header's frame time pace it. The caller's loop: movie_do_frame, show the
// picture, movie_next_frame, then poll movie_wait until it returns 0.
#pragma once

#include <cstdint>

#include "audio/movie/movie_record.h"

// Decodes the current frame's audio and video; 1 when its video was skipped, else 0.
uint32_t movie_do_frame(Movie* movie);
// 1 while it is too early for the next frame (topping up the read-ahead meanwhile), else 0.
uint32_t movie_wait(Movie* movie);
