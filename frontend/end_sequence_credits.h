// The credits of the end sequence: people.txt names the people and the pages that show them,
// outtro.txt holds the closing text of each side.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kCreditPeople = 50;
inline constexpr int kCreditPages = 20;
inline constexpr uint8_t kPageListEnd = 100;

struct CreditPerson {
    const char* name;
    const char* quote;
};

struct CreditPage {
    const char* title;
    uint8_t people[kCreditPeople + 1];  // person numbers ended by kPageListEnd
};

struct EndCredits {
    CreditPerson people[kCreditPeople];
    CreditPage pages[kCreditPages];
    int32_t page_count;
    // Text A (every side but 1) and text B (side 1); each ends at "[" or the end.
    const char* outro[2];
    uint8_t active;
    int32_t frame_counter;
    int32_t page;
    int32_t letters;  // revealed in the current frame
    int32_t sample;   // started for the last person revealed, -1 none
};
extern EndCredits end_credits;

// Reads people.txt in place (zero-terminated at text[length]): every "]" becomes a zero and
// the names, quotes, titles and lists point into the text. Numbers outside the room are
// refused; a text without its "[END]" lines stops at its end.
void read_people_text(char* text, size_t length, EndCredits& credits);
// Upper-cases outtro.txt in place and finds its two texts.
void read_outro_text(char* text, size_t length, EndCredits& credits);
// The credits fonts and texts into the end of the main buffer; credits become active.
void load_credits();
// Draws the page's title, names and quotes, revealing one more letter a frame.
void draw_credit_page(int32_t page);
// One frame of the credits while they are active: the page is drawn with one more letter,
// and 50 frames after its last letter the next page follows (after the last, the first).
void advance_credit_page();
// Types the title and text with a trail of fading letters (blocking).
void typewrite_outro(const char* title, const char* text);
