/*
 * Cuts a text block into a table of pointers without copying, so the block must stay in memory as
 * long as the table is read.
 */
#include "shell/services/language_strings.h"

#include <cstring>

const char* language_strings[kLanguageStringCount] = {};

const char* split_strings(const char* text, uint32_t length, const char** table, int32_t n) {
    static const char kEmpty[] = "";
    const char* end = text ? text + length : text;
    const char* next = text;
    for (int32_t i = 0; i < n; ++i) {
        const void* terminator =
            next && next < end ? std::memchr(next, 0, static_cast<size_t>(end - next)) : nullptr;
        if (!terminator) {
            table[i] = kEmpty;
            // With next at end the search is skipped for the remaining entries, which all become
            // empty too.
            next = end;
            continue;
        }
        table[i] = next;
        next = static_cast<const char*>(terminator) + 1;
    }
    return next;
}

void split_language_text(const char* text, uint32_t length) {
    split_strings(text, text ? length : 0, language_strings, kLanguageStringCount);
}
