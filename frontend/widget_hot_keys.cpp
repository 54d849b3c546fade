// The key that types a character on a United Kingdom keyboard, shifted or not: a button's
// hot key is the key of its text's first character.
#include <array>

#include "frontend/widget_types.h"
#include "gfx/key_codes.h"

namespace {

// Runs at compile time. Characters that get no entry stay 0, which take_hot_key reads as no hot
// key.
constexpr std::array<uint8_t, 128> build_hot_keys() {
    std::array<uint8_t, 128> keys = {};
    constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    constexpr uint8_t kRowStarts[] = {KEY_Q, KEY_A, KEY_Z};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; kRows[row][i]; ++i) {
            const auto c = static_cast<uint8_t>(kRows[row][i]);
            // Relies on the key codes of a row being consecutive: 'e' is at index 2 of the first
            // row, so 'e' and 'E' both give KEY_Q + 2.
            keys[c] = keys[c - 'a' + 'A'] = static_cast<uint8_t>(kRowStarts[row] + i);
        }
    }
    constexpr const char* kDigits = "1234567890";
    constexpr const char* kShiftedDigits = "!\"\xff$%^&*()";  // the pound sign is not ASCII
    for (int i = 0; i < 10; ++i) {
        keys[static_cast<uint8_t>(kDigits[i])] = static_cast<uint8_t>(KEY_1 + i);
        const auto shifted = static_cast<uint8_t>(kShiftedDigits[i]);
        // The byte 0xff only holds the place of the pound sign, so that '$' stays at index 3 and
        // gives KEY_1 + 3. It lies outside the table and is skipped.
        if (shifted < 128) keys[shifted] = static_cast<uint8_t>(KEY_1 + i);
    }
    // A key whose shifted character is not given here repeats its plain one; '+' gets the keypad
    // key below.
    constexpr struct {
        char plain, shifted;
        uint8_t key;
    } kPunctuation[] = {
        {'-', '_', KEY_MINUS},         {'=', '=', KEY_EQUALS},    {'[', '{', KEY_LEFT_BRACKET},
        {']', '}', KEY_RIGHT_BRACKET}, {';', ':', KEY_SEMICOLON}, {'\'', '@', KEY_APOSTROPHE},
        {'`', '`', KEY_BACKQUOTE},     {'#', '~', KEY_HASH},      {'\\', '|', KEY_BACKSLASH},
        {',', '<', KEY_COMMA},         {'.', '>', KEY_PERIOD},    {'/', '?', KEY_SLASH},
        {' ', ' ', KEY_SPACE},
    };
    for (const auto& p : kPunctuation) {
        keys[static_cast<uint8_t>(p.plain)] = p.key;
        keys[static_cast<uint8_t>(p.shifted)] = p.key;
    }
    keys['+'] = KEY_KEYPAD_PLUS;
    return keys;
}

constexpr std::array<uint8_t, 128> kHotKeys = build_hot_keys();

}  // namespace

// Returns 0 for null text and for a first character outside ASCII. Empty text reads its
// terminator, whose entry is also 0.
uint8_t hot_key_for(const char* text) {
    if (!text) return 0;
    const auto c = static_cast<uint8_t>(text[0]);
    return c < 128 ? kHotKeys[c] : 0;
}
