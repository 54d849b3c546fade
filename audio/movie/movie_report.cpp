#include "audio/movie/movie_report.h"

#include <cstdarg>
#include <cstdio>

#include "shell/data_file_loading.h"

// One message a movie file: a damaged one would otherwise repeat it for every frame, and again
// every time it is played.
void report_movie_problem(Movie* movie, const char* format, ...) {
    if (movie->reported) return;
    movie->reported = 1;
    if (!first_word_on_file(movie->name)) return;
    char why[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(why, sizeof why, format, arguments);
    va_end(arguments);
    report_bad_data_file(movie->name, "%s", why);
}
