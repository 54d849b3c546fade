// Messages about a damaged movie, naming its file.
#pragma once

#include "audio/movie/movie_record.h"

// Prints "ERROR: File <name>: <why>." on the console, for the first problem of a movie file:
// once a movie, and once a file however often it is played.
void report_movie_problem(Movie* movie, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
