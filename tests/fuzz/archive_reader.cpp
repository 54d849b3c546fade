// Feeds arbitrary archive pairs to the archive directory search and to the readers of the
// members found, in memory: the first two bytes give the length of the .IDX part, the rest is
// the .WAD. Every member is handed on in a buffer of exactly its length, so that a read past
// it is caught.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "shell/archives.h"
#include "shell/data_file_loading.h"
#include "shell/object_positions.h"
#include "shell/object_text.h"

namespace {

// The member's bytes, or none when it is missing or lies outside the .WAD part.
bool member(const std::vector<uint8_t>& index, const std::vector<uint8_t>& contents,
            const char* name, std::vector<uint8_t>* bytes) {
    ArchiveEntry entry;
    if (find_archive_entry(index.data(), static_cast<uint32_t>(index.size()), name, &entry) != 1 ||
        !archive_entry_within(entry, static_cast<uint32_t>(contents.size())))
        return false;
    bytes->assign(contents.begin() + entry.offset, contents.begin() + entry.offset + entry.length);
    return true;
}

void read_text(const std::vector<uint8_t>& text) {
    // Room for the text and the zero after it, as the loader keeps.
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back(0);
    split_object_text(copy.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (show_data_file_reports(false), true);
    (void)quiet;
    if (size < 2) return 0;
    size_t index_length = static_cast<size_t>(data[0] | data[1] << 8);
    if (index_length > size - 2) index_length = size - 2;
    const std::vector<uint8_t> index(data + 2, data + 2 + index_length);
    const std::vector<uint8_t> contents(data + 2 + index_length, data + size);

    std::vector<uint8_t> bytes;
    if (member(index, contents, "textdata/obj.txt", &bytes)) read_text(bytes);
    if (member(index, contents, "obj0102.dat", &bytes))
        read_object_positions(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (index.size() >= sizeof(ArchiveEntry)) {
        // The first entry's own name, so that members of any name are read too.
        std::string name(index.begin(), index.begin() + sizeof(ArchiveEntry::name));
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        if (member(index, contents, name.c_str(), &bytes)) {
            read_text(bytes);
            read_object_positions(bytes.data(), static_cast<uint32_t>(bytes.size()));
        }
    }
    return 0;
}
