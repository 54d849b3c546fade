#include "gfx/screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/screen_state.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"
#include "shell/safe_write.h"

namespace {

constexpr char kScreenshotFolder[] = "c:\\tmp\\";
constexpr char kScreenshotFolderName[] = "c:\\tmp";
constexpr uint32_t kFindAttributes = 0x21;        // read-only and archive
constexpr uint32_t kScreenshotHeaderBytes = 828;  // up to the thumbnail's pixels
constexpr uint16_t kTransparentColour = 64;

// The decimal number at `position` of each name that matches; the largest, or 0. A file still
// being written, or left half written by a killed writer, is none of the numbered files.
uint32_t highest_number_in_names(const char* pattern, size_t position) {
    FindRecord record{};
    uint32_t highest = 0;
    for (int32_t found = find_first_file(pattern, &record, kFindAttributes); found == 1;
         found = find_next_file(&record)) {
        size_t length = strnlen(record.name, sizeof record.name);
        if (position > length) continue;
        if (is_temporary_file_name(std::string(record.name, length).c_str())) continue;
        uint32_t number = 0;
        for (size_t i = position; i < length && record.name[i] >= '0' && record.name[i] <= '9'; ++i)
            number = number * 10 + static_cast<uint32_t>(record.name[i] - '0');
        if (number > highest) highest = number;
    }
    end_file_search(&record);
    return highest;
}

// The prefix as the names carry it: cut at its first blank and after seven characters, and
// left-aligned in a field of five.
std::string name_prefix(const char* prefix) {
    std::string cut;
    for (size_t i = 0; prefix[i] != 0 && prefix[i] != ' ' && i < 7; ++i) cut += prefix[i];
    if (cut.size() < 5) cut.append(5 - cut.size(), ' ');
    return cut;
}

std::string numbered_name(const std::string& path, uint32_t number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03u.LBM", number);
    return path + digits;
}

// The folder is made on the first save rather than failing every save without it; a folder
// that cannot be made is named with why, for the save then fails for want of it. Another game
// saving at the same moment may make it first: it is there all the same.
bool screenshot_folder_there() {
    if (is_directory(kScreenshotFolderName) != 0) return true;
    errno = 0;
    if (make_directory(kScreenshotFolderName) == 1) return true;
    const int cause = errno;
    if (is_directory(kScreenshotFolderName) != 0) return true;
    report_bad_data_file(kScreenshotFolderName,
                         "the folder for screenshots could not be made (%s); no screenshot is "
                         "written",
                         cause != 0 ? std::strerror(cause) : "it is in the way");
    return false;
}

// Saves under the next free number after the highest there. Another game saving into the same
// folder may take that number meanwhile: its file stays, and the next number is tried.
int32_t save_numbered(const char* prefix, const std::vector<uint8_t>& file) {
    if (!screenshot_folder_there()) return 0;
    const std::string path = std::string(kScreenshotFolder) + name_prefix(prefix);
    const size_t prefix_length = path.size() - std::strlen(kScreenshotFolder);
    uint32_t number = highest_number_in_names((path + "*.LBM").c_str(), prefix_length) + 1;
    const auto size = static_cast<uint32_t>(file.size());
    for (int tries = 0; tries < kFileNumbersTried; ++tries, ++number) {
        const int32_t written = write_new_file_safely(numbered_name(path, number).c_str(),
                                                      file.data(), size, WriteNaming::kPlainName);
        if (written != 0) return written == static_cast<int32_t>(size) ? 1 : 0;
    }
    report_bad_data_file(numbered_name(path, number).c_str(),
                         "the %d numbers before it were all taken while it was saved",
                         kFileNumbersTried);
    return 0;
}

// Writes into a file image sized beforehand.
class BigEndianWriter {
  public:
    explicit BigEndianWriter(std::vector<uint8_t>& out) : out_(out) {}
    void tag(const char* four) { bytes(reinterpret_cast<const uint8_t*>(four), 4); }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v >> 16));
        u16(static_cast<uint16_t>(v));
    }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v >> 8));
        u8(static_cast<uint8_t>(v));
    }
    void u8(uint8_t v) { out_.at(at_++) = v; }
    void bytes(const uint8_t* p, size_t n) {
        if (n > out_.size() - at_) throw std::out_of_range("picture file image");
        std::memcpy(out_.data() + at_, p, n);
        at_ += n;
    }

  private:
    std::vector<uint8_t>& out_;
    size_t at_ = 0;
};

std::vector<uint8_t> build_picture_file(uint16_t w, uint16_t h, const uint8_t* pixels,
                                        const uint8_t* colours) {
    const uint16_t wt = w / 4, ht = h / 4;
    const uint32_t body = uint32_t{w} * h, thumbnail = uint32_t{wt} * ht;
    std::vector<uint8_t> file(kScreenshotHeaderBytes + thumbnail + 8 + body);
    BigEndianWriter out(file);
    out.tag("FORM");
    out.u32(body + thumbnail + kScreenshotHeaderBytes);
    out.tag("PBM ");
    out.tag("BMHD");
    out.u32(20);
    out.u16(w);
    out.u16(h);
    out.u16(0);  // x and y origin
    out.u16(0);
    out.u8(8);  // planes
    out.u8(0);  // no mask
    out.u8(0);  // not compressed
    out.u8(0);
    out.u16(kTransparentColour);
    out.u8(5);  // pixel aspect 5:6
    out.u8(6);
    out.u16(w);  // page size
    out.u16(h);
    out.tag("CMAP");
    out.u32(768);
    // Entry 0 is saved as black whatever the palette holds there.
    out.u8(0);
    out.u8(0);
    out.u8(0);
    for (int c = 3; c < 768; ++c) out.u8(static_cast<uint8_t>(colours[c] * 4));
    out.tag("TINY");
    out.u32(thumbnail + 4);
    out.u16(wt);
    out.u16(ht);
    for (uint32_t r = 0; r < ht; ++r)
        for (uint32_t c = 0; c < wt; ++c) out.u8(pixels[4 * r * w + 4 * c]);
    out.tag("BODY");
    out.u32(body);
    out.bytes(pixels, body);
    return file;
}

}  // namespace

int32_t save_screenshot(const char* name, const uint8_t* pixels, const uint8_t* colours,
                        int32_t use_name_as_is) {
    if (!name || !pixels || !colours || screen_width <= 0 || screen_height <= 0) return 0;
    const uint16_t w = static_cast<uint16_t>(screen_width),
                   h = static_cast<uint16_t>(screen_height);
    std::vector<uint8_t> file = build_picture_file(w, h, pixels, colours);
    if (!use_name_as_is) return save_numbered(name, file);
    const auto size = static_cast<uint32_t>(file.size());
    return write_file_safely(name, file.data(), size, WriteNaming::kPlainName) ==
                   static_cast<int32_t>(size)
               ? 1
               : 0;
}

uint32_t find_highest_file_number(const char* pattern, int32_t offset, const char* prefix) {
    int32_t position = offset - static_cast<int32_t>(std::strlen(prefix));
    if (position < 0) return 0;
    return highest_number_in_names(pattern, static_cast<size_t>(position));
}
