// Small services of the front-end screens: the world-map background behind every screen,
// typing a name and the message pop-up.
#pragma once

#include <cstddef>
#include <cstdint>

// The background for the current screen: tiles on the start screens, else the side's map.
void load_world_map_background();

enum TextEntryFilter : uint8_t {
    TEXT_ENTRY_ANY = 0,
    TEXT_ENTRY_LETTERS = 1,  // letters as capitals
    TEXT_ENTRY_DIGITS = 2,
    TEXT_ENTRY_HEX = 3,
};
// Takes one queued key into the text (at most `most` characters); true when it was Return.
bool read_text_entry(char* text, uint8_t most, uint8_t filter);
// The character of a key code on a United Kingdom keyboard, unshifted or shifted; 0 none.
uint8_t key_character(uint8_t key, bool shifted);

// The pop-up's text, written by the screens before they ask for the pop-up.
inline constexpr size_t kPopupTextBytes = 512;
extern char popup_text[kPopupTextBytes];
// Screen 12: the box sized to its text above its button, the text typed in, the button.
void show_message_popup();
