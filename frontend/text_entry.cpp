// Typing a name: one queued key a frame, through the characters of a United Kingdom keyboard
// and the entry's filter.
#include <array>
#include <cstring>

#include "frontend/fe_text.h"
#include "frontend/front_end.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_services.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"

namespace {

constexpr uint16_t kBackspaceSample = 117;
constexpr uint16_t kTypedSample = 116;
constexpr uint8_t kPoundSign = 156;  // of the fonts' code page

struct KeyTables {
    std::array<uint8_t, 128> plain{}, shifted{};
};

constexpr void put_row(KeyTables& t, uint8_t first, const char* plain, const char* shifted) {
    for (int i = 0; plain[i]; ++i) {
        t.plain[first + i] = static_cast<uint8_t>(plain[i]);
        t.shifted[first + i] = static_cast<uint8_t>(shifted[i]);
    }
}

constexpr KeyTables build_key_tables() {
    KeyTables t;
    put_row(t, KEY_1, "1234567890-=", "!\"#$%^&*()_+");
    t.shifted[KEY_3] = kPoundSign;
    put_row(t, KEY_BACKSPACE, "\b\t", "\b\t");
    put_row(t, KEY_Q, "qwertyuiop[]", "QWERTYUIOP{}");
    put_row(t, KEY_A, "asdfghjkl;'`", "ASDFGHJKL:@~");
    put_row(t, KEY_HASH, "#", "~");
    put_row(t, KEY_Z, "zxcvbnm,./", "ZXCVBNM<>?");
    put_row(t, KEY_KEYPAD_STAR, "*", "*");
    put_row(t, KEY_SPACE, " ", " ");
    put_row(t, KEY_KEYPAD_MINUS, "-", "-");
    put_row(t, KEY_KEYPAD_PLUS, "+", "+");
    put_row(t, KEY_BACKSLASH, "\\", "|");
    put_row(t, 96, "/", "/");
    put_row(t, 99, "()/*", "()/*");
    put_row(t, 113, ".", ".");
    return t;
}

constexpr KeyTables kKeys = build_key_tables();

bool shift_held() {
    return shift_state & SHIFT_STATE_SHIFT;
}

// The character the filter lets through, or 0 when it refuses the key.
uint8_t filtered(uint8_t key, uint8_t filter) {
    const uint8_t plain = kKeys.plain[key];
    switch (filter) {
        case TEXT_ENTRY_HEX:
            return (plain >= '0' && plain <= '9') || (plain >= 'a' && plain <= 'f') ? plain : 0;
        case TEXT_ENTRY_DIGITS:
            return plain >= '0' && plain <= '9' ? plain : 0;
        case TEXT_ENTRY_LETTERS:
            if (plain >= 'a' && plain <= 'z') return kKeys.shifted[key];
            return shift_held() ? kKeys.shifted[key] : plain;
        default:
            return shift_held() ? kKeys.shifted[key] : plain;
    }
}

}  // namespace

uint8_t key_character(uint8_t key, bool shifted) {
    if (key >= 128) return 0;
    return shifted ? kKeys.shifted[key] : kKeys.plain[key];
}

bool read_text_entry(char* text, uint8_t most, uint8_t filter) {
    if (popup_request) return false;
    const int32_t key = get_queued_key();
    if (key <= 0 || key >= 128) return false;
    size_t length = strnlen(text, most);
    // The Backspace taken from the queue rubs out, though the key may be up again by now: a
    // quick tap, or one that waited in the queue behind other keys.
    if (key == KEY_BACKSPACE && length > 0) {
        key_table[KEY_BACKSPACE] = 0;
        text[--length] = 0;
        play_front_end_sample(kBackspaceSample, kSamplePlayNew);
    }
    const bool is_return = key == KEY_ENTER;
    const uint8_t plain = kKeys.plain[key];
    if (plain < 32 || plain > 126 || length >= most) return is_return;
    const uint8_t c = filtered(static_cast<uint8_t>(key), filter);
    if (c == 0 || glyph_advance(display_char(c)) <= 1 || (c == ' ' && length == 0))
        return is_return;
    text[length] = static_cast<char>(c);
    text[length + 1] = 0;
    play_front_end_sample(kTypedSample, kSamplePlayNew);
    return is_return;
}
