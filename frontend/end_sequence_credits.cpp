/*
 * Loads the fonts and texts of the closing credits into the end of the main buffer and draws them
 * letter by letter. The parsers cut the texts in place and store pointers into them in
 * end_credits, so that memory must stay untouched while the credits run. The outro is typed by a
 * blocking loop with a fading trail. Credit pages are instead redrawn whole on each call to
 * advance_credit_page, with frame_counter deciding how many letters are visible.
 */
#include "frontend/end_sequence_credits.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "frontend/fe_text.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_resources.h"
#include "frontend/front_end_texts.h"
#include "gfx/present.h"
#include "gfx/sprite_draw.h"
#include "platform/host.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/game_clock.h"
#include "shell/level_arrays.h"
#include "shell/packed_files.h"
#include "shell/random.h"
#include "shell/sine_table.h"

EndCredits end_credits{};

namespace {

constexpr uint32_t kCreditsAreaBytes = 81920;
constexpr int32_t kScreenWidth = 320;
constexpr int32_t kTextLeft = 12, kTextTop = 14;
constexpr int32_t kCreditLineStep = 6, kWrapStep = 9, kSpaceStep = 4;
constexpr int kTrailLength = 8;
constexpr uint8_t kBrightestLevel = 63;
constexpr int32_t kPageHoldFrames = 50;

enum CreditFont { TITLE_FONT = 0, NAME_FONT = 1, QUOTE_FONT = 2, kCreditFonts = 3 };
constexpr const char* kFontNames[kCreditFonts] = {"data/tit-font", "data/nam-font",
                                                  "data/qot-font"};
SpriteBank fonts[kCreditFonts];
std::vector<uint8_t> font_tables[kCreditFonts];

// Slot 0 holds the oldest letter and the last slot the newest. Font 0 marks an empty slot, so a
// letter in TITLE_FONT, which is also 0, would not be drawn from the trail.
struct TrailLetter {
    int32_t x, y;
    uint8_t c;
    uint8_t shade;
    uint8_t font;  // 0 none
};
TrailLetter trail[kTrailLength];

// Characters start at the bank's second sprite: a space (32) is sprite 1 and 'A' (65) is sprite
// 34. Control characters, characters past the bank's end and fonts that failed to load give null,
// which the helpers below treat as size 0 and nothing to draw.
const Sprite* glyph(int font, uint8_t c) {
    const SpriteBank& bank = fonts[font];
    if (!bank.first || c < 32) return nullptr;
    const Sprite* s = bank.first + (c - 31);
    return s < bank.end ? s : nullptr;
}

int32_t glyph_width(int font, uint8_t c) {
    const Sprite* s = glyph(font, c);
    return s ? s->width : 0;
}

int32_t glyph_height(int font, uint8_t c) {
    const Sprite* s = glyph(font, c);
    return s ? s->height : 0;
}

void draw_glyph(int font, int32_t x, int32_t y, uint8_t c, int32_t shade) {
    const Sprite* s = glyph(font, c);
    // The shade picks one of 64 tables of 256 bytes; clamping keeps the pointer within them.
    if (s) draw_sprite_remapped(x, y, s, shade_table + std::clamp(shade, 0, 63) * 256);
}

// An opening bracket ends a text because the next section's heading begins there.
bool ends_text(char c) {
    return c == 0 || c == '[';
}

int32_t word_width(int font, const char* p) {
    int32_t width = 0;
    for (; !ends_text(*p) && *p != ' ' && *p != '\n'; ++p)
        width += glyph_width(font, static_cast<uint8_t>(*p));
    return width;
}

// Numbers in the text; `end` is one past the last character that may be read.
int32_t read_number(char*& p, const char* end) {
    int32_t n = 0;
    bool any = false;
    while (p < end && std::isdigit(static_cast<unsigned char>(*p))) {
        n = std::min(n * 10 + (*p - '0'), 10000);
        any = true;
        ++p;
    }
    return any ? n : -1;
}

// Any non-digit separates numbers, so "3, 12" gives people 3 and 12. Numbers outside the people
// table are dropped, and the list stops at kCreditPeople entries to leave room for the end mark.
void read_page_list(char* list, const char* end, CreditPage& page) {
    int count = 0;
    for (char* p = list; p < end && *p && count < kCreditPeople;) {
        const int32_t n = read_number(p, end);
        if (n < 0)
            ++p;
        else if (n < kCreditPeople)
            page.people[count++] = static_cast<uint8_t>(n);
    }
    page.people[count] = kPageListEnd;
}

// The bracketed field at p ("[" already seen): its text, cut at "]" or the end.
char* take_field(char*& p, char* end) {
    char* start = p;
    while (p < end && *p != ']') ++p;
    if (p < end) *p++ = 0;
    return start;
}

void wait_ticks(int32_t changes) {
    for (int32_t i = 0; i < changes && !host_quit_requested(); ++i) wait_for_tick_change();
}

// Draws the trail, waits two tick changes, then moves the letters one slot towards the old end. A
// letter is drawn at 63, 59 and so on down to 35, then drops out; nothing here erases it, so it is
// not redrawn after that.
void trail_step() {
    for (const TrailLetter& letter : trail)
        if (letter.font) draw_glyph(letter.font, letter.x, letter.y, letter.c, letter.shade);
    present_frame();
    host_held_frame();
    wait_ticks(2);
    for (int i = 0; i + 1 < kTrailLength; ++i) {
        trail[i] = trail[i + 1];
        if (trail[i].font && trail[i].shade > 32) trail[i].shade -= 4;
    }
    trail[kTrailLength - 1] = TrailLetter{};
}

void add_to_trail(int32_t x, int32_t y, uint8_t c, uint8_t font) {
    trail[kTrailLength - 1] = {x, y, c, kBrightestLevel, font};
}

// One glyph of the page: drawn only once its turn has come, the newest brightest.
int32_t reveal(int font, int32_t x, int32_t y, uint8_t c) {
    EndCredits& k = end_credits;
    if (k.letters > k.frame_counter) return glyph_width(font, c);
    ++k.letters;
    const int32_t wave = sine_of(((k.letters + static_cast<int32_t>(game_turn)) % 16) * 128) >> 13;
    // Older letters are darker, up to 31 steps before the ripple is added. With frame_counter 10
    // and letters 5 the fade is 10 and the shade 53.
    const int32_t fade = std::max(std::min(2 * (k.frame_counter - k.letters), 31) + wave, 0);
    draw_glyph(font, x, y, c, kBrightestLevel - fade);
    return glyph_width(font, c);
}

void start_person_sample() {
    EndCredits& k = end_credits;
    if (k.sample >= 0) front_end_hooks.stop_sample(0, static_cast<uint16_t>(k.sample));
    k.sample = game_random() % 5 + 2;
    front_end_hooks.play_sample(0, static_cast<uint16_t>(k.sample), 127, 64, 100, 0, 3);
}

// Wraps at a space when the next word would pass column 314. Spaces do not go through reveal, so
// they cost no frame. Returns the top of the last line, not the position below it.
int32_t draw_quote(const char* quote, int32_t y) {
    int32_t x = kTextLeft;
    for (const char* p = quote; p && *p; ++p) {
        if (*p == ' ') {
            if (x + word_width(QUOTE_FONT, p + 1) > kScreenWidth - 6) {
                x = kTextLeft;
                y += kCreditLineStep;
            } else {
                x += kSpaceStep;
            }
            continue;
        }
        x += reveal(QUOTE_FONT, x, y, static_cast<uint8_t>(*p));
    }
    return y;
}

}  // namespace

// Reads two sections, each closed by a field that begins with END: people as #n [name] [quote],
// then pages as #n [title] [list of people]. Anything outside brackets other than # is skipped.
// The byte at text + length must be zero, and the text must outlive the credits, which point into
// it.
void read_people_text(char* text, size_t length, EndCredits& credits) {
    char* const end = text + length;
    int section = 0;
    int32_t n = -1;
    bool second_field = false;
    credits.page_count = 0;
    for (CreditPage& page : credits.pages) page.people[0] = kPageListEnd;
    for (char* p = text; p < end && section < 2;) {
        if (*p == '#') {
            ++p;
            n = read_number(p, end);
            // The page count follows the last valid page number read, so pages are expected in
            // rising order.
            if (section == 1 && n >= 0 && n < kCreditPages) credits.page_count = n + 1;
            // A page number starts again at the title, but a person's number leaves the field
            // order as it was, so people's fields must come in pairs.
            second_field = section == 0 ? second_field : false;
            continue;
        }
        if (*p != '[') {
            ++p;
            continue;
        }
        ++p;
        if (end - p >= 3 && std::strncmp(p, "END", 3) == 0) {
            take_field(p, end);
            ++section;
            second_field = false;
            // Fields before the next section's first number then belong to nobody and are ignored.
            n = -1;
            continue;
        }
        char* field = take_field(p, end);
        const bool person = section == 0 && n >= 0 && n < kCreditPeople;
        const bool page = section == 1 && n >= 0 && n < kCreditPages;
        if (person && !second_field) credits.people[n].name = field;
        if (person && second_field) credits.people[n].quote = field;
        if (page && !second_field) credits.pages[n].title = field;
        // take_field has put a zero where the bracket was, so the list stops there although p is
        // already one past it.
        if (page && second_field) read_page_list(field, p, credits.pages[n]);
        second_field = !second_field;
    }
}

// Each outro starts right after a closing bracket, the first two found being used. It is not cut
// here; typing stops at the next opening bracket.
void read_outro_text(char* text, size_t length, EndCredits& credits) {
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(upcase_font_char(static_cast<uint8_t>(text[i])));
    int found = 0;
    for (size_t i = 0; i < length && found < 2; ++i)
        if (text[i] == ']') credits.outro[found++] = text + i + 1;
}

void load_credits() {
    EndCredits& k = end_credits;
    k = EndCredits{};
    k.sample = -1;
    // Returning here leaves active at its reset value, and advance_credit_page draws nothing
    // unless it is set.
    if (!main_buffer || memory_pool_size < static_cast<int32_t>(kCreditsAreaBytes)) return;
    uint8_t* next = main_buffer + memory_pool_size - kCreditsAreaBytes;
    uint32_t room = kCreditsAreaBytes;
    for (int f = 0; f < kCreditFonts; ++f)
        if (!load_sprite_pair(next, room, kFontNames[f], font_tables[f], fonts[f]))
            fonts[f] = SpriteBank{};
    std::vector<char> outro;
    // Texts larger than what is left of the area are refused: the credits go on without them.
    if (room > 1 && read_text_member("textdata/outtro.txt", room - 1, outro)) {
        const size_t length = outro.size() - 1;
        std::memcpy(next, outro.data(), length + 1);
        read_outro_text(reinterpret_cast<char*>(next), length, k);
        next += length + 1;
        room -= static_cast<uint32_t>(length + 1);
    }
    k.active = 1;
    if (room < 2) return;
    // One byte is held back for the terminator written below, which take_field depends on.
    const int32_t read = load_file("data\\people.txt", next, room - 1);
    if (read < 0) return;
    next[read] = 0;
    read_people_text(reinterpret_cast<char*>(next), static_cast<size_t>(read), k);
}

void draw_credit_page(int32_t page) {
    EndCredits& k = end_credits;
    // The page is laid out again from its first glyph on each call, so the count must restart too.
    k.letters = 0;
    if (page < 0 || page >= kCreditPages) return;
    const CreditPage& p = k.pages[page];
    int32_t x = 6;
    for (const char* c = p.title; c && *c; ++c)
        x += reveal(TITLE_FONT, x, 6, static_cast<uint8_t>(*c));
    int32_t y = 14;
    for (int i = 0; i <= kCreditPeople && p.people[i] != kPageListEnd; ++i) {
        const CreditPerson& person = k.people[p.people[i]];
        // frame_counter takes each value once per page, so this holds in a single frame: a person
        // who follows 40 glyphs gets a sample at frame 40.
        if (k.letters == k.frame_counter) start_person_sample();
        x = kTextLeft;
        uint8_t last = 0;
        for (const char* c = person.name; c && *c; ++c) {
            last = static_cast<uint8_t>(*c);
            x += reveal(NAME_FONT, x, y, last);
        }
        // The line height comes from the name's last character; an empty name adds none.
        y += glyph_height(NAME_FONT, last);
        y = draw_quote(person.quote, y) + 10;
    }
}

void advance_credit_page() {
    EndCredits& k = end_credits;
    if (!k.active) return;
    ++k.frame_counter;
    draw_credit_page(k.page);
    // The page stays for 50 frames after its last glyph: one with 200 glyphs turns at frame 251.
    // While glyphs are still appearing, letters keeps up with the counter and the test holds.
    if (k.letters + kPageHoldFrames >= k.frame_counter) return;
    k.frame_counter = 0;
    // After the last page the credits start over; with no pages the number stays 0.
    k.page = k.page + 1 < k.page_count ? k.page + 1 : 0;
}

void typewrite_outro(const char* title, const char* text) {
    std::fill(std::begin(trail), std::end(trail), TrailLetter{});
    int32_t x = kTextLeft;
    for (const char* c = title; c && *c; ++c) {
        add_to_trail(x, kTextTop, static_cast<uint8_t>(*c), NAME_FONT);
        x += glyph_width(NAME_FONT, static_cast<uint8_t>(*c));
    }
    trail_step();
    x = kTextLeft;
    int32_t y = kTextTop + glyph_height(NAME_FONT, 'M');
    // Spaces and line ends also take a trail step, so they pause the typing like a letter.
    for (const char* c = text; c && !ends_text(*c) && !host_quit_requested(); ++c) {
        if (*c == '\n') {
            x = kTextLeft;
            y += kCreditLineStep;
        } else if (*c == ' ') {
            if (x + word_width(QUOTE_FONT, c + 1) > kScreenWidth - 6) {
                x = kTextLeft;
                y += kWrapStep;
            } else {
                x += kSpaceStep;
            }
        } else if (*c != '\r') {
            add_to_trail(x, y, static_cast<uint8_t>(*c), QUOTE_FONT);
            x += glyph_width(QUOTE_FONT, static_cast<uint8_t>(*c));
        }
        trail_step();
    }
    // Eight more steps let the last letters go through the whole fade and leave the trail empty.
    for (int i = 0; i < kTrailLength; ++i) trail_step();
}
