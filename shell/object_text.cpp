/*
 * Loads a text file and cuts it into lines in place: line ends become zeros and object_text_lines
 * points into the caller's buffer, which must outlive those pointers.
 */
#include "shell/object_text.h"

#include "shell/archives.h"

char* object_text_lines[kObjectTextLines] = {};

namespace {

constexpr char kObjectTextMember[] = "textdata/obj.txt";
constexpr char kTextArchive[] = "qdata/alltext";

bool is_line_end(char c) {
    return c == '\r' || c == '\n';
}

uint32_t room_for(uint32_t length) {
    // A length of 6 gives 8, which leaves room for the closing zero.
    return (length + 5) & ~3u;
}

}  // namespace

void split_object_text(char* text, uint32_t length) {
    // Entry 0 is left alone; the first line of the text is entry 1.
    int entry = 1;
    object_text_lines[entry++] = text;
    for (uint32_t i = 0; i < length; ++i) {
        if (!is_line_end(text[i])) continue;
        char first = text[i];
        text[i] = 0;
        // CR LF counts as one break, while LF LF leaves an empty line between.
        if (i + 1 < length && is_line_end(text[i + 1]) && text[i + 1] != first) text[++i] = 0;
        if (entry < kObjectTextLines) object_text_lines[entry++] = text + i + 1;
    }
    text[length] = 0;
    while (entry < kObjectTextLines) object_text_lines[entry++] = nullptr;
}

uint32_t load_object_text(uint8_t* buffer, uint32_t capacity) {
    if (!buffer || capacity < 4) return 0;
    // The longest text whose room (which keeps its closing zero) fits in the buffer.
    uint32_t longest = (capacity & ~3u) - 2;
    int32_t length = read_archive_file(kObjectTextMember, kTextArchive, buffer, longest);
    if (length < 0) return 0;
    split_object_text(reinterpret_cast<char*>(buffer), static_cast<uint32_t>(length));
    return room_for(static_cast<uint32_t>(length));
}
