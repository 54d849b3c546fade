#include "game/command_line.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/controllers.h"
#include "gfx/keyboard.h"
#include "gfx/present.h"
#include "gfx/screen_modes.h"
#include "gfx/screen_state.h"
#include "net/transport.h"
#include "shell/level_arrays.h"
#include "shell/start_up_settings.h"
#include "shell/text_fields.h"
#include "view/camera.h"

CommandLineCalls command_line_calls = {
    .set_external_controller_driver =
        [](uint32_t address) { set_external_controller_driver(address); },
    .set_launcher_block = [](uint32_t address) { set_launcher_block(address); },
};

namespace {

constexpr char kSwitchList[] =
    "The switches (a letter after - or /; letters without a value may share one word, -qh):\n"
    "  -a          game type 1\n"
    "  -b, -c      start on the front end even with -m or -p\n"
    "  -d          read the keyboard through the BIOS\n"
    "  -e N        the external controller driver's block at address N\n"
    "  -f          rebuild data/tables.dat from data/fade.dat\n"
    "  -g          the front end as a direct start (game type 3)\n"
    "  -h          640 x 480 in place of 320 x 200\n"
    "  -i N        the network launcher's block at address N\n"
    "  -mN         start mission N straight away, with the developer keys\n"
    "  -n          accepted; does nothing\n"
    "  -pN         play back recording N\n"
    "  -q          no title picture\n"
    "  -rN         record into recording N\n"
    "  -sNAME      the player's name\n"
    "  -t          accepted; does nothing\n"
    "  -uPATH      accepted; does nothing\n"
    "  -w          the small-memory sizes (lower case only)\n"
    "  --help      this list\n"
    "  --host NAME, --join NAME, --list, --players N, --socket N, --link KIND\n"
    "              a network game from the command line (see the README)\n";

bool is_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
char lower_case(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A decimal number with an optional sign after optional blanks, up to the first character
// that is no digit; none reads as 0. Numbers beyond 32 bits stop at the largest value.
int32_t read_number(const char* text) {
    while (is_blank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
    int64_t value = 0;
    while (is_digit(*text)) value = std::min(value * 10 + (*text++ - '0'), kLimit);
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The number as read_number reads it, in the words it was written in.
std::string written_number(const char* text) {
    while (is_blank(*text)) ++text;
    std::string number;
    if (*text == '+' || *text == '-') number += *text++;
    while (is_digit(*text)) number += *text++;
    return number;
}

// The number of -e and -i starts two characters after the letter. For a word that ends with
// the letter that is the next word ("-e 1234"); for the last word of the line it is 0.
int32_t read_number_after_gap(int argc, const char* const* argv, int word, size_t letter) {
    const char* text = argv[word];
    const size_t length = std::strlen(text);
    if (letter + 2 <= length) return read_number(text + letter + 2);
    return word + 1 < argc ? read_number(argv[word + 1]) : 0;
}

bool is_number_word(const char* text) {
    if (!is_digit(*text)) return false;
    while (is_digit(*text)) ++text;
    return *text == '\0';
}

// -m, -p and -r read their number only where it touches the letter: "-m 12" is -m0 and a plain
// word 12. A player who wrote the gap gets the switch as read, and a line that says why.
bool note_number_apart(int argc, const char* const* argv, int word, const char* rest,
                       std::vector<std::string>& notes) {
    if (*rest != '\0' || word + 1 >= argc || !is_number_word(argv[word + 1])) return false;
    const std::string written = std::string(argv[word]) + " " + argv[word + 1];
    const std::string joined = std::string(argv[word]) + argv[word + 1];
    notes.push_back(written + " is read as " + argv[word] + "0 and a plain word " + argv[word + 1] +
                    ": the number goes against its letter (" + joined + ")");
    return true;
}

// What a number switch does with the number 0, where that is worth knowing.
std::string meaning_of_none(char letter) {
    return letter == 'm' ? " (the front end, with the developer keys)" : "";
}

// A number switch read otherwise than written: its number apart from it, missing ("-mabc" is
// -m0), or followed by more ("-m1h" is -m1, the h passed over). The player is told what the game
// reads instead.
void note_number_read(int argc, const char* const* argv, int word, size_t letter,
                      std::vector<std::string>* notes) {
    const char* const text = argv[word];
    const char* const rest = text + letter + 1;
    if (!notes || note_number_apart(argc, argv, word, rest, *notes)) return;
    const std::string number = written_number(rest);
    const std::string switch_part(text, letter + 1);
    const char c = lower_case(text[letter]);
    if (number.find_first_of("0123456789") == std::string::npos) {
        notes->push_back(std::string(text) + " has no number against its letter: it is read as " +
                         switch_part + "0" + meaning_of_none(c));
        return;
    }
    const char* after = rest;
    while (is_blank(*after)) ++after;
    after += number.size();
    if (*after != '\0') {
        notes->push_back(std::string(text) + " is read as " + switch_part + number +
                         ": what follows its number (" + after + ") is passed over");
    }
}

// -p and -r keep a recording's number in a byte: a larger one is taken round to another.
void note_recording_number(const char* text, size_t letter, int32_t number,
                           std::vector<std::string>* notes) {
    if (!notes || (number >= 0 && number <= UINT8_MAX)) return;
    notes->push_back(std::string(text) + " is read as " + std::string(text, letter + 1) +
                     std::to_string(static_cast<uint8_t>(number)) +
                     ": a recording's number is 0 to 255");
}

// The player's name keeps what its field holds.
void note_long_name(const char* text, const char* name, std::vector<std::string>* notes) {
    if (!notes || std::strlen(name) < sizeof player_name) return;
    std::string kept(name, sizeof player_name - 1);
    notes->push_back(std::string(text) + " gives a name of more than " +
                     std::to_string(sizeof player_name - 1) + " characters: the player's name is " +
                     kept);
}

// Applies one switch letter. Returns false when the rest of the word is not to be read.
bool apply_switch(int argc, const char* const* argv, int word, size_t letter, bool& start,
                  std::string& refusal, std::vector<std::string>* notes) {
    const char* const text = argv[word];
    const char* const rest = text + letter + 1;
    // Upper and lower case are the same letter, except that only a lower-case w is a switch.
    const char c = text[letter] == 'W' ? '\0' : lower_case(text[letter]);
    switch (c) {
        case 'a':
            game_type = 1;
            return true;
        case 'b':
            front_end_start = 99;
            return true;
        case 'c':
            front_end_start = 100;
            return true;
        case 'd':
            use_bios_keyboard = 1;
            return true;
        case 'e':
            command_line_calls.set_external_controller_driver(
                static_cast<uint32_t>(read_number_after_gap(argc, argv, word, letter)));
            return false;
        case 'f':
            rebuild_tables = 2;
            return false;
        case 'g':
            front_end_start = 1;
            game_type = 3;
            game_flags |= GAME_FLAG_DIRECT_START;
            return true;
        case 'h':
            screen_mode = MODE_640_480_8;
            return true;
        case 'i':
            command_line_calls.set_launcher_block(
                static_cast<uint32_t>(read_number_after_gap(argc, argv, word, letter)));
            return false;
        case 'm': {
            note_number_read(argc, argv, word, letter, notes);
            const int32_t number = read_number(rest);
            // A number no mission can have is refused as written, not taken round 16 bits.
            if (number < 0 || number > UINT16_MAX) {
                start = false;
                refusal = "there is no mission " + written_number(rest);
                return false;
            }
            const auto mission = static_cast<uint16_t>(number);
            skip_menus = 1;
            map_number = mission;
            current_mission = mission;
            game_flags |= GAME_FLAG_DIRECT_START;
            cheat_flags |= CHEAT_FLAG_DEVELOPER_KEYS;
            return false;
        }
        case 'n':
            return false;
        case 'p':
            note_number_read(argc, argv, word, letter, notes);
            note_recording_number(text, letter, read_number(rest), notes);
            skip_menus = 1;
            replay_mode = REPLAY_PLAY_BACK;
            replay_number = static_cast<uint8_t>(read_number(rest));
            return false;
        case 'q':
            game_flags |= GAME_FLAG_NO_TITLE;
            return true;
        case 'r':
            note_number_read(argc, argv, word, letter, notes);
            note_recording_number(text, letter, read_number(rest), notes);
            replay_mode = REPLAY_RECORD;
            replay_number = static_cast<uint8_t>(read_number(rest));
            return false;
        case 's':
            note_long_name(text, rest, notes);
            copy_text(player_name, rest, sizeof player_name);
            return false;
        case 't':
            rebuild_tables = 1;
            return true;
        case 'u':
            copy_text(temp_path, rest, sizeof temp_path);
            return false;
        case 'w':
            small_memory_mode = 1;
            return true;
        default:
            // Not a switch: the reading goes on, but the game will not start.
            start = false;
            return true;
    }
}

// A word of several letters may hide the stranger among known switches (-qx), so the line
// names the character as well as the word.
std::string unknown_switch_line(const char* word, size_t letter) {
    const std::string text(word);
    const std::string words = std::string(kUnknownSwitchWords) + " ";
    if (text.size() == 2 || text.rfind("--", 0) == 0) return words + text;
    return words + text[0] + text[letter] + " (in " + text + ")";
}

}  // namespace

bool read_switches(int argc, const char* const* argv, std::string* unknown,
                   std::vector<std::string>* notes) {
    bool start = true;
    for (int word = 1; word < argc; ++word) {
        const char* text = argv[word];
        if (text[0] != '-' && text[0] != '/') continue;
        for (size_t letter = 1; text[letter] != '\0'; ++letter) {
            const bool started_before = start;
            std::string refusal;
            const bool rest_of_word = apply_switch(argc, argv, word, letter, start, refusal, notes);
            if (unknown && started_before && !start)
                *unknown = refusal.empty() ? unknown_switch_line(text, letter) : refusal;
            if (!rest_of_word) break;
        }
    }
    return start;
}

bool help_asked(int argc, const char* const* argv) {
    for (int word = 1; word < argc; ++word)
        if (std::strcmp(argv[word], "--help") == 0) return true;
    return false;
}

void print_switch_list(std::FILE* out) {
    std::fputs(kSwitchList, out);
}

void finish_start_up_settings() {
    if (small_memory_mode == 1) {
        // The prototype arrays take their small counts only when -m, -p, -b, -c or -g is
        // given too.
        use_small_memory_counts(skip_menus || front_end_start);
        view_mode = kViewModePerspective;
    }
    if (!skip_menus) front_end_start = 1;
}
