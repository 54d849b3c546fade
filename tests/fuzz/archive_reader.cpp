// Feeds arbitrary archive pairs to the archive reader and to the loaders that read members:
// the first two bytes give the length of the .IDX part, the rest is the .WAD.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_paths.h"
#include "shell/services/archives.h"
#include "shell/services/file_services.h"
#include "shell/services/object_positions.h"
#include "shell/services/object_text.h"
#include "tests/fixtures/archive_builder.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

ScratchDir& folder() {
    static ScratchDir dir;
    static bool ready = [] {
        set_dos_root(dir.path().c_str());
        return true;
    }();
    (void)ready;
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScratchDir& dir = folder();
    if (size < 2) return 0;
    size_t index_length = static_cast<size_t>(data[0] | data[1] << 8);
    if (index_length > size - 2) index_length = size - 2;
    fixtures::ArchiveFiles files;
    files.index.assign(data + 2, data + 2 + index_length);
    files.contents.assign(data + 2 + index_length, data + size);
    fixtures::write_archive_files(dir.host("qdata/alltext"), files);
    fixtures::write_archive_files(dir.host("qdata/posdefs"), files);

    static std::vector<uint8_t> buffer(8192);
    read_archive_file("textdata/obj.txt", "qdata/alltext", buffer.data(), 256);
    if (files.index.size() >= 12) {
        // The first entry's own name, so that found members are read too.
        std::string name(files.index.begin(), files.index.begin() + 12);
        name.resize(name.find('\0') == std::string::npos ? 12 : name.find('\0'));
        read_archive_file(name.c_str(), "qdata/alltext", buffer.data(),
                          static_cast<uint32_t>(buffer.size()));
        uint32_t length = 0;
        int32_t handle = open_archive_member(name.c_str(), "qdata/alltext", &length);
        if (handle != kNoFile) {
            read_file(handle, buffer.data(),
                      length < buffer.size() ? length : static_cast<uint32_t>(buffer.size()));
            close_file(handle);
        }
    }
    load_object_text(buffer.data(), static_cast<uint32_t>(buffer.size()));
    load_object_positions(1, 2);
    return 0;
}
