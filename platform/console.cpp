/*
 * Discards console input up to a newline or the end of input.
 */
#include "platform/console.h"

#include <unistd.h>

#include <cstdio>

void wait_for_console_line() {
    if (!isatty(STDIN_FILENO)) return;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
}
