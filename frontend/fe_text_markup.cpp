// The markup of mail and briefing texts: line breaks inside a paragraph join its lines, and
// backslash codes change the colour, highlight, force a new line or insert the player's name.
#include <algorithm>
#include <cstring>

#include "frontend/fe_text.h"
#include "shell/start_up_settings.h"

namespace {

bool is_visible(uint8_t c) {
    return c > 32;
}

bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}

// Replaces the two bytes at `at` by the player's name, cut to what the room allows; returns
// the new length of the text.
size_t insert_player_name(char* text, size_t length, size_t at, size_t capacity) {
    const size_t room = capacity - 1 - length + 2;  // the two markup bytes go
    const size_t name_length = std::min(std::strlen(player_name), room);
    std::memmove(text + at + name_length, text + at + 2, length - at - 2 + 1);
    std::memcpy(text + at, player_name, name_length);
    return length - 2 + name_length;
}

}  // namespace

size_t convert_text_markup(char* text, size_t capacity) {
    if (!text || capacity == 0) return 0;
    auto* t = reinterpret_cast<uint8_t*>(text);
    size_t length = strnlen(text, capacity - 1);
    t[length] = 0;
    for (size_t i = 0; i < length;) {
        const uint8_t c = t[i];
        if (c == '\r' || c == '\n') {
            t[i] = i > 0 && is_visible(t[i - 1]) ? ' ' : kCodeIgnored;
            ++i;
            continue;
        }
        if (c != '\\') {
            if (c < 32) t[i] = kCodeIgnored;
            ++i;
            continue;
        }
        const uint8_t next = i + 1 < length ? t[i + 1] : 0;
        switch (next) {
            case 'C':
            case 'c':
                if (i + 2 < length && is_digit(t[i + 2])) {
                    t[i] = kCodeColour;
                    t[i + 1] = colour_code_parameter(static_cast<uint8_t>(t[i + 2] - '0'));
                    t[i + 2] = kCodeIgnored;
                    i += 3;
                    continue;
                }
                break;
            case 'H':
            case 'h':
                t[i] = kCodeToggleHighlight;
                t[i + 1] = kCodeIgnored;
                i += 2;
                continue;
            case 'N':
            case 'n':
                t[i] = kCodeNewLine;
                t[i + 1] = kCodeIgnored;
                i += 2;
                continue;
            case 'L':
            case 'l': {
                const size_t before = length;
                length = insert_player_name(text, length, i, capacity);
                i += length + 2 - before;
                continue;
            }
            case '\\':
                t[i + 1] = kCodeIgnored;
                i += 2;
                continue;
            case 0:
                t[i] = kCodeIgnored;  // a backslash that ends the text
                ++i;
                continue;
            default:
                break;
        }
        t[i] = kCodeIgnored;
        t[i + 1] = kCodeIgnored;
        i += 2;
    }
    return length;
}
