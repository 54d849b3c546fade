#include "shell/archives.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/data_file_loading.h"
#include "shell/file_services.h"

namespace {

constexpr size_t kMemberNameLength = sizeof(ArchiveEntry::name);
// No archive has more members than a 16-bit count.
constexpr int32_t kLargestDirectory = 65535 * static_cast<int32_t>(sizeof(ArchiveEntry));

char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

bool archive_file_name(const char* archive, const char* extension, char* out, size_t size) {
    int n = std::snprintf(out, size, "%s%s", archive, extension);
    return n > 0 && static_cast<size_t>(n) < size;
}

// The length of an open file, with the file left at its start; -1 when it cannot be told.
int32_t open_file_length(int32_t handle) {
    int32_t length = seek_file(handle, 0, 2);
    if (length < 0 || seek_file(handle, 0, 0) != 0) return -1;
    return length;
}

bool entry_matches(const ArchiveEntry& entry, const char* member, size_t member_length) {
    return strnlen(entry.name, kMemberNameLength) == member_length &&
           std::memcmp(entry.name, member, member_length) == 0;
}

// The entry's name as text: a 12-character name has no zero of its own.
struct MemberName {
    explicit MemberName(const ArchiveEntry& entry) {
        std::memcpy(text, entry.name, sizeof entry.name);
    }
    char text[kMemberNameLength + 1] = {};
};

// A missing archive is allowed for (its members then read as missing), but said once per file
// so that the player knows why its texts are empty; a folder in its place is named as damaged.
void tell_missing_archive_file(const char* file) {
    if (const char* why = why_game_file_unopened(file)) {
        report_bad_data_file_once(file, "%s", why);
        return;
    }
    if (!first_word_on_file(file)) return;
    std::fprintf(stderr, "game: %s is missing; what the game reads from it stays empty.\n", file);
}

// Whether an entry's name is one the archive could hold: upper-case printable characters up
// to its first zero, and zeros after it.
bool name_holds_together(const ArchiveEntry& entry) {
    size_t length = strnlen(entry.name, kMemberNameLength);
    if (length == 0) return false;
    for (size_t i = 0; i < kMemberNameLength; ++i) {
        const auto c = static_cast<unsigned char>(entry.name[i]);
        if (i >= length ? c != 0 : (c <= ' ' || c > '~' || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

// The game asks only for members its archives hold: one not found is a directory cut short or
// a name spoiled, named once for the file; a spoiled name is pointed out.
void tell_member_not_found(const char* index_name, const std::vector<uint8_t>& directory,
                           const char* member) {
    char wanted[kMemberNameLength + 1];
    if (!archive_member_name(member, wanted)) return;
    size_t entries = directory.size() / sizeof(ArchiveEntry);
    for (size_t n = 0; n < entries; ++n) {
        ArchiveEntry entry;
        std::memcpy(&entry, directory.data() + n * sizeof entry, sizeof entry);
        if (name_holds_together(entry)) continue;
        report_bad_data_file_once(index_name,
                                  "it has no member %s, and the name of its entry %zu is spoiled",
                                  wanted, n + 1);
        return;
    }
    report_bad_data_file_once(index_name, "it has no member %s", wanted);
}

// Looks the member up in archive.IDX: 1 and the entry, 0 when the archive or the member is
// missing, -1 when the directory is damaged.
int32_t find_entry(const char* archive, const char* member, ArchiveEntry* found) {
    char index_name[160];
    if (!archive_file_name(archive, ".IDX", index_name, sizeof index_name)) return 0;
    int32_t handle = open_game_file(index_name, 2);
    if (handle == kNoFile) {
        tell_missing_archive_file(index_name);
        return 0;
    }
    int32_t length = open_file_length(handle);
    // No archive is made without members: an empty directory is one whose writing was lost.
    if (length == 0) {
        close_file(handle);
        report_bad_data_file_once(index_name, "it is empty");
        return -1;
    }
    if (length < 0 || length % static_cast<int32_t>(sizeof(ArchiveEntry)) != 0 ||
        length > kLargestDirectory) {
        close_file(handle);
        report_bad_data_file_once(
            index_name, "%d bytes is not a whole number of %zu-byte entries, 65535 at most", length,
            sizeof(ArchiveEntry));
        return -1;
    }
    std::vector<uint8_t> directory(static_cast<size_t>(length));
    bool read = read_file(handle, directory.data(), static_cast<uint32_t>(length)) == length;
    close_file(handle);
    if (!read) return 0;
    const int32_t result =
        find_archive_entry(directory.data(), static_cast<uint32_t>(length), member, found);
    if (result == 0) tell_member_not_found(index_name, directory, member);
    return result;
}

// The file services address no file past 2 GiB: an entry that ends beyond that lies in no
// contents file, however long, and a contents file cut short cannot have put it there.
bool entry_within_any_archive(const char* archive, const ArchiveEntry& entry) {
    constexpr uint64_t kLargestArchive = INT32_MAX;
    if (uint64_t{entry.offset} + entry.length <= kLargestArchive) return true;
    char index_name[160];
    if (archive_file_name(archive, ".IDX", index_name, sizeof index_name))
        report_bad_data_file_once(index_name,
                                  "member %s at %u, %u bytes long, ends past the %llu bytes an "
                                  "archive can hold",
                                  MemberName(entry).text, entry.offset, entry.length,
                                  static_cast<unsigned long long>(kLargestArchive));
    return false;
}

// Opens archive.WAD at the member's start once the entry is known to lie inside it.
int32_t open_member_at(const char* archive, const ArchiveEntry& entry) {
    if (!entry_within_any_archive(archive, entry)) return kNoFile;
    char contents_name[160];
    if (!archive_file_name(archive, ".WAD", contents_name, sizeof contents_name)) return kNoFile;
    int32_t handle = open_game_file(contents_name, 2);
    if (handle == kNoFile) {
        tell_missing_archive_file(contents_name);
        return kNoFile;
    }
    int32_t length = open_file_length(handle);
    if (length < 0 || !archive_entry_within(entry, static_cast<uint32_t>(length))) {
        close_file(handle);
        report_bad_data_file_once(contents_name,
                                  "member %s at %u, %u bytes long, lies outside its %d bytes",
                                  MemberName(entry).text, entry.offset, entry.length, length);
        return kNoFile;
    }
    if (entry.offset > INT32_MAX || seek_file(handle, static_cast<int32_t>(entry.offset), 0) !=
                                        static_cast<int32_t>(entry.offset)) {
        close_file(handle);
        return kNoFile;
    }
    return handle;
}

int32_t open_member(const char* name, const char* archive, ArchiveEntry* entry) {
    if (!name || !archive) return kNoFile;
    if (find_entry(archive, name, entry) != 1) return kNoFile;
    return open_member_at(archive, *entry);
}

}  // namespace

int32_t find_archive_entry(const uint8_t* directory, uint32_t size, const char* name,
                           ArchiveEntry* found) {
    if (size % sizeof(ArchiveEntry) != 0) return -1;
    char member[kMemberNameLength + 1];
    if (!name || !archive_member_name(name, member)) return 0;
    const size_t member_length = std::strlen(member);
    for (uint32_t at = 0; at < size; at += sizeof(ArchiveEntry)) {
        ArchiveEntry entry;
        std::memcpy(&entry, directory + at, sizeof entry);
        if (entry_matches(entry, member, member_length)) {
            *found = entry;
            return 1;
        }
    }
    return 0;
}

bool archive_entry_within(const ArchiveEntry& entry, uint32_t contents_length) {
    return entry.offset <= contents_length && entry.length <= contents_length - entry.offset;
}

bool archive_member_name(const char* name, char out[13]) {
    const char* slash = std::strrchr(name, '/');
    const char* base = slash ? slash + 1 : name;
    size_t length = std::strlen(base);
    if (length > kMemberNameLength) return false;
    for (size_t i = 0; i < length; ++i) out[i] = ascii_upper(base[i]);
    out[length] = 0;
    return true;
}

int32_t open_archive_member(const char* name, const char* archive, uint32_t* length) {
    ArchiveEntry entry;
    int32_t handle = open_member(name, archive, &entry);
    if (handle != kNoFile && length) *length = entry.length;
    return handle;
}

void report_bad_archive_member(const char* name, const char* archive, const char* why) {
    char contents_name[160], member[kMemberNameLength + 1];
    if (!archive_file_name(archive, ".WAD", contents_name, sizeof contents_name) ||
        !archive_member_name(name, member))
        return;
    report_bad_data_file_once(contents_name, "member %s: %s", member, why);
}

int32_t read_archive_file(const char* name, const char* archive, void* buffer, uint32_t capacity) {
    ArchiveEntry entry;
    int32_t handle = open_member(name, archive, &entry);
    if (handle == kNoFile) return -1;
    if (entry.length > capacity || (entry.length && !buffer)) {
        close_file(handle);
        char why[96];
        std::snprintf(why, sizeof why,
                      "%u bytes, more than the %u bytes of room the game keeps for it",
                      entry.length, capacity);
        report_bad_archive_member(MemberName(entry).text, archive, why);
        return -1;
    }
    int32_t read = entry.length ? read_file(handle, buffer, entry.length) : 0;
    close_file(handle);
    return read == static_cast<int32_t>(entry.length) ? read : -1;
}
