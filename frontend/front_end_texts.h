// The front end's texts from the text archive qdata/alltext: the region and city names, the
// weapon and mod descriptions, the mission names, and the mail and briefing messages. Lines
// end with CR LF; an empty line or one starting with '#' is a comment wherever lines count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr char kTextArchive[] = "qdata/alltext";
inline constexpr size_t kMessageTextBytes = 16384;
inline constexpr size_t kCityTextBytes = 16384;
inline constexpr size_t kItemTextBytes = 32768;
inline constexpr size_t kMissionNameBytes = 50;
inline constexpr int kWeaponTexts = 32;
inline constexpr int kModTexts = 16;
inline constexpr int32_t kPlayerLeftText = 651;  // a player has left the network game
// Text numbers: the mail when everything is bought; the names of the five item categories.
inline constexpr int32_t kBoughtAllText = 495;
inline constexpr int32_t kCategoryNames[5] = {74, 71, 72, 70, 73};

// Language text n, or an empty text when there is none.
const char* game_text(int32_t n);

extern char message_text[kMessageTextBytes];
extern char city_text[kCityTextBytes];
extern char item_text[kItemTextBytes];
extern uint16_t weapon_text_offsets[kWeaponTexts];  // into item_text, by weapon index
extern uint16_t mod_text_offsets[kModTexts];
extern char mission_name[kMissionNameBytes];

// The six names at the head of textdata/city.txt for the player's side (they replace language
// texts 404 and 490 to 494, and the city panel prints them as the labels of a city's lines)
// and the six text lines of every city. -1 when the member cannot be read (nothing changes).
int32_t load_city_texts();
// The weapon and mod descriptions of the player's side, from textdata/wms.txt.
void load_item_texts();
// The name of mission m from textdata/names.txt, upper case, at most 49 characters; empty
// when the file names no such mission, left as it was when the member cannot be read.
void load_mission_name(uint8_t mission);
// A mail or briefing member behind the colour prefix "\c3", its markup converted. 1 when
// loaded, 0 when the member cannot be read.
int32_t load_text_file(const char* member);

// The same from texts already in memory (length bytes, followed by a zero); lines are cut
// in place.
void read_city_texts(char* text, size_t length);
void read_item_texts(char* text, size_t length);
void read_mission_name(char* text, size_t length, uint8_t mission);

// Walks the lines of a text held in memory: each line is cut at its end (CR LF, LF or CR)
// and returned zero-terminated; comments are skipped when asked.
class TextLines {
  public:
    TextLines(char* text, size_t length) : at_(text), end_(text + length) {}
    // The next line, or null at the end of the text.
    char* next(bool skip_comments);

  private:
    char* at_;
    char* end_;
};

// Lines copied one after another into an area, each zero-terminated and its markup converted
// with the room left in the area (a player's name inserted moves the rest of its line along);
// a line that does not fit is left out (its offset then names an empty text).
class TextArea {
  public:
    TextArea(char* area, size_t size);
    // The offset of the line's converted copy in the area, 0 when it did not fit.
    uint16_t add(const char* line);

  private:
    char* area_;
    size_t size_;
    size_t used_;
};

// Reads a member of the text archive whole (a zero follows it); false when it cannot be read
// or holds more than `most` bytes.
bool read_text_member(const char* member, size_t most, std::vector<char>& text);
