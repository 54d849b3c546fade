/*
 * Archive members are read whole into a temporary buffer, cut into lines in place, and the wanted
 * lines copied with their markup converted into fixed areas, where 16-bit offsets or language
 * string pointers find them. The player's side decides which block of a file is used, so the side
 * must be set before the city and item texts are loaded. Weapon descriptions are matched through
 * the language strings, which must be there first.
 */
#include "frontend/front_end_texts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "frontend/campaign_state.h"
#include "frontend/cities.h"
#include "frontend/fe_text.h"
#include "frontend/widget_set.h"
#include "shell/archives.h"
#include "shell/configuration.h"

char message_text[kMessageTextBytes] = {};
char city_text[kCityTextBytes] = {};
char item_text[kItemTextBytes] = {};
uint16_t weapon_text_offsets[kWeaponTexts] = {};
uint16_t mod_text_offsets[kModTexts] = {};
char mission_name[kMissionNameBytes] = {};

namespace {

constexpr int kRegions = 6;
constexpr int kRegionTexts[kRegions] = {404, 490, 491, 492, 493, 494};
// Language strings 0 to 29 name the weapons of one side and 30 to 59 those of side 1, both mapping
// to indices 0 to 29.
constexpr int kSideWeapons = 30;
constexpr int kHeadersPerSide = 3;

bool is_comment(const char* line) {
    return line[0] == 0 || line[0] == '#';
}

void upcase_ascii(char* line) {
    for (char* p = line; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

// The match is exact, case and spaces included; -1 makes the caller drop the description.
int weapon_of_name(const char* name) {
    const int first = player_side == 1 ? kSideWeapons : 0;
    for (int w = 0; w < kSideWeapons; ++w)
        if (std::strcmp(game_text(first + w), name) == 0) return w;
    return -1;
}

bool is_header(const char* line) {
    return line && line[0] == '[';
}

// Skips the blocks of the sides before the player's: each holds three header lines.
char* skip_to_player_block(char* text, size_t length) {
    // Side 1 passes three closing brackets and side 0 none. Every ']' counts, wherever it stands,
    // so the skipped blocks may hold them in their headers only.
    int headers = kHeadersPerSide * player_side;
    char* p = text;
    for (; headers > 0 && p < text + length && *p; ++p)
        if (*p == ']') --headers;
    return p;
}

}  // namespace

const char* game_text(int32_t n) {
    if (n < 0 || n >= kLanguageStringCount || !language_strings[n]) return "";
    return language_strings[n];
}

TextArea::TextArea(char* area, size_t size) : area_(area), size_(size) {
    area_[0] = 0;
    used_ = 1;  // offset 0 stays an empty text
}

uint16_t TextArea::add(const char* line) {
    const size_t length = std::strlen(line);
    // The line must fit unconverted with its zero before it is copied; the conversion then works
    // within the same room.
    if (length + 1 > size_ - used_) return 0;
    char* copy = area_ + used_;
    std::memcpy(copy, line, length + 1);
    const size_t converted = convert_text_markup(copy, size_ - used_);
    // The largest area has 32768 bytes, so an offset always fits 16 bits.
    const auto offset = static_cast<uint16_t>(used_);
    used_ += converted + 1;
    return offset;
}

char* TextLines::next(bool skip_comments) {
    while (at_ < end_ && *at_) {
        char* line = at_;
        char* stop = line;
        while (stop < end_ && *stop && *stop != '\r' && *stop != '\n') ++stop;
        // The line ending is stepped over before the zero overwrites its first byte; the other way
        // round the CR would go unrecognised and the next call would stop at that zero. At the end
        // of the text the zero lands on text[length], which must be writable.
        at_ = stop;
        if (at_ < end_ && *at_ == '\r') ++at_;
        if (at_ < end_ && *at_ == '\n') ++at_;
        *stop = 0;
        if (!skip_comments || !is_comment(line)) return line;
    }
    return nullptr;
}

bool read_text_member(const char* member, size_t most, std::vector<char>& text) {
    text.assign(most + 1, 0);
    const int32_t length =
        read_archive_file(member, kTextArchive, text.data(), static_cast<uint32_t>(most));
    if (length < 0) return false;
    // Callers take size() - 1 as the text's length, so the buffer shrinks to the bytes read plus
    // the zero.
    text.resize(static_cast<size_t>(length) + 1);
    text[static_cast<size_t>(length)] = 0;
    return true;
}

int32_t load_city_texts() {
    std::vector<char> text;
    if (!read_text_member("textdata/city.txt", kCityTextBytes, text)) return -1;
    read_city_texts(text.data(), text.size() - 1);
    return 1;
}

void read_city_texts(char* text, size_t length) {
    TextLines lines(text, length);
    TextArea area(city_text, kCityTextBytes);
    // Side 1 has the second block of region names; every other side the first.
    const bool second_block = player_side == 1;
    // The unused block is skipped before or after the wanted one, so that both ways the walk
    // stands at the first city's lines.
    if (second_block)
        for (int i = 0; i < kRegions; ++i) lines.next(true);
    for (int i = 0; i < kRegions; ++i) {
        char* line = lines.next(true);
        if (!line) break;
        upcase_ascii(line);
        // The language string now points into city_text, so it changes whenever that area is
        // filled again; a name that did not fit becomes the empty text at offset 0.
        language_strings[kRegionTexts[i]] = city_text + area.add(line);
    }
    if (!second_block)
        for (int i = 0; i < kRegions; ++i) lines.next(true);
    for (uint8_t c = 0; c < city_count; ++c) {
        // Lines belong to cities purely by position, six to each in table order, so one line too
        // few in the file shifts all the later ones.
        for (uint16_t& offset : cities[c].text_offsets) {
            const char* line = lines.next(true);
            offset = line ? area.add(line) : 0;
        }
    }
}

void load_item_texts() {
    std::vector<char> text;
    if (read_text_member("textdata/wms.txt", kItemTextBytes, text))
        read_item_texts(text.data(), text.size() - 1);
}

void read_item_texts(char* text, size_t length) {
    char* block = skip_to_player_block(text, length);
    TextLines lines(block, strnlen(block, static_cast<size_t>(text + length - block)));
    TextArea area(item_text, kItemTextBytes);
    char* line = lines.next(true);
    while (line && !is_header(line)) line = lines.next(true);  // the side header
    line = lines.next(true);                                   // the weapons header
    for (line = lines.next(true); line && !is_header(line); line = lines.next(true)) {
        // An unknown name still uses up its description line, which keeps the following pairs in
        // step.
        const int weapon = weapon_of_name(line);
        const char* description = lines.next(true);
        if (!description) break;
        if (weapon >= 0) weapon_text_offsets[weapon] = area.add(description);
    }
    // When the text ends among the weapons, line is null or still a weapon name, and the mod
    // offsets stay untouched.
    if (!is_header(line)) return;  // the mods header
    // Mods go by position, unlike weapons: the name is read only to step over it and to notice the
    // next header.
    for (int mod = 0; mod < kModTexts; ++mod) {
        const char* name = lines.next(true);
        if (!name || is_header(name)) break;
        const char* description = lines.next(true);
        if (!description) break;
        mod_text_offsets[mod] = area.add(description);
    }
}

void load_mission_name(uint8_t mission) {
    std::vector<char> text;
    if (read_text_member("textdata/names.txt", kCityTextBytes, text))
        read_mission_name(text.data(), text.size() - 1, mission);
}

void read_mission_name(char* text, size_t length, uint8_t mission) {
    TextLines lines(text, length);
    // No mission number equals -1, so lines ahead of the first numbered one cannot match.
    int32_t running = -1;
    char* line = lines.next(true);
    for (; line; line = lines.next(true)) {
        if (*line >= '0' && *line <= '9')
            running = static_cast<int32_t>(std::strtol(line, nullptr, 10));
        if (running == mission) break;
    }
    // A name may follow its number on a later line.
    const char* dot = nullptr;
    // The first dot found from the number's line onward starts the name: "7.Harbour" gives HARBOUR
    // for mission 7, and a space after the dot would be kept.
    for (; line && !(dot = std::strchr(line, '.')); line = lines.next(false)) {
    }
    // A mission the file does not name shows no name, not the one the last mission had.
    mission_name[0] = 0;
    if (!dot) return;
    size_t n = 0;
    for (const char* p = dot + 1; *p && n < kMissionNameBytes - 1; ++p, ++n)
        mission_name[n] = static_cast<char>(upcase_font_char(static_cast<uint8_t>(*p)));
    mission_name[n] = 0;
}

int32_t load_text_file(const char* member) {
    constexpr char kPrefix[] = "\\c3";
    constexpr size_t kPrefixLength = sizeof kPrefix - 1;
    // The prefix replaces the old message before the read, so a failed read leaves the prefix
    // alone in message_text.
    std::memcpy(message_text, kPrefix, kPrefixLength + 1);
    std::vector<char> text;
    // At most 16384 - 3 - 1 = 16380 bytes are accepted; with the 3 prefix bytes and the closing
    // zero they fill message_text exactly.
    if (!read_text_member(member, kMessageTextBytes - kPrefixLength - 1, text)) return 0;
    std::memcpy(message_text + kPrefixLength, text.data(), text.size());
    convert_text_markup(message_text, kMessageTextBytes);
    // The box's line count belonged to the message just replaced.
    widgets.message_box.line_count = 0;
    return 1;
}
