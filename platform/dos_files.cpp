/*
 * Carries out DOS file services with POSIX calls. Names are turned into host paths by dos_resolve;
 * an opened file gets a handle that indexes a table of descriptors, and the calls that read,
 * write, seek, commit and close look it up there. The calls that take a handle report failure as
 * -1. The handle table and the size limit are shared by the whole file and have no lock.
 */
#include "platform/dos_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/dos_paths.h"

namespace {

constexpr int32_t kFirstHandle = 5;  // 0-4 are the standard devices
constexpr size_t kMaxHandles = 250;

// Closed slots stay in the table, so the other handles keep their numbers: handle 7 is slot 2 as
// long as it is open.
std::vector<int> descriptors;  // by handle - kFirstHandle; -1 = free
int64_t largest_file = -1;     // a full disk in tests; -1 = none

// How much of a write of `count` bytes at the file's position still fits.
uint32_t room_for(int fd, uint32_t count) {
    if (largest_file < 0) return count;
    off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0 || at >= largest_file) return 0;
    return static_cast<uint32_t>(std::min<int64_t>(count, largest_file - at));
}

// Standard devices, numbers past the table and closed handles all give -1, which the callers test
// before they touch the table.
int descriptor(int32_t handle) {
    if (handle < kFirstHandle) return -1;
    size_t slot = static_cast<size_t>(handle - kFirstHandle);
    return slot < descriptors.size() ? descriptors[slot] : -1;
}

// Takes over the descriptor: when the table is full it is closed here, so the caller has nothing
// to clean up. The lowest free handle is used first; with 5, 6 and 7 open, closing 6 makes 6 the
// next one given.
int32_t new_handle(int fd) {
    for (size_t i = 0; i < descriptors.size(); ++i) {
        if (descriptors[i] < 0) {
            descriptors[i] = fd;
            return static_cast<int32_t>(i) + kFirstHandle;
        }
    }
    if (descriptors.size() >= kMaxHandles) {
        close(fd);
        return -1;
    }
    descriptors.push_back(fd);
    return static_cast<int32_t>(descriptors.size() - 1) + kFirstHandle;
}

bool host_stat(const std::string& host, struct stat* info) {
    return stat(host.c_str(), info) == 0;
}

bool resolve_entry(const char* name, DosPath* path) {
    // The root itself is never a file.
    return dos_resolve(name, path) && !path->components.empty();
}

int32_t open_host(const char* name, int flags) {
    DosPath path;
    if (!resolve_entry(name, &path)) return -1;
    int fd = open(path.host.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat info;
    // A folder can be opened for reading on the host, so the kind is checked after the open, and
    // on the descriptor, so that the file tested is the one opened.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return new_handle(fd);
}

// Seven bits of year since 1980, four of month, five of day, which is why 2107 is the last year.
// 14 March 1995 is 15 << 9 | 3 << 5 | 14 = 0x1E6E.
uint16_t packed_date(const struct tm& t) {
    int year = t.tm_year + 1900;
    if (year < 1980) return (1 << 5) | 1;  // DOS dates start on 1 January 1980
    if (year > 2107) year = 2107;
    return static_cast<uint16_t>(((year - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}

// Five bits of seconds cannot hold 0 to 59, so they count in steps of two: 13:45:31 becomes
// 0x6DAF, which reads back as 13:45:30. A file from before 1980 gets midnight, to go with the date
// packed_date gives it.
uint16_t packed_time(const struct tm& t) {
    if (t.tm_year + 1900 < 1980) return 0;
    return static_cast<uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
}

}  // namespace

int32_t dos_create_file(const char* name) {
    DosPath path;
    struct stat info;
    // Looked at before the open, because open_host sees the kind of an entry only once it has been
    // opened. A name that does not exist yet goes on to be created.
    if (resolve_entry(name, &path) && host_stat(path.host, &info) && !S_ISREG(info.st_mode)) {
        return -1;
    }
    return open_host(name, O_CREAT | O_TRUNC | O_RDWR);
}

int32_t dos_open_file(const char* name, DosAccess access) {
    int flags = access == DosAccess::read    ? O_RDONLY
                : access == DosAccess::write ? O_WRONLY
                                             : O_RDWR;
    return open_host(name, flags);
}

int32_t dos_close_file(int32_t handle) {
    int fd = descriptor(handle);
    if (fd < 0) return -1;
    // The slot is freed before the result of close is known, so the handle is gone even when this
    // returns -1.
    descriptors[static_cast<size_t>(handle - kFirstHandle)] = -1;
    return close(fd) == 0 ? 0 : -1;
}

int32_t dos_read_file(int32_t handle, void* buffer, uint32_t count) {
    int fd = descriptor(handle);
    if (fd < 0 || (count && !buffer)) return -1;
    // The count read is returned as a signed 32-bit number, so a larger request is cut to
    // 2147483647 bytes.
    count = std::min<uint32_t>(count, std::numeric_limits<int32_t>::max());
    uint32_t done = 0;
    // The host may deliver less than asked for, so the loop goes on until the buffer is full or
    // the file ends. A short count therefore means the end of the file.
    while (done < count) {
        ssize_t n = read(fd, static_cast<uint8_t*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<uint32_t>(n);
    }
    return static_cast<int32_t>(done);
}

int32_t dos_write_file(int32_t handle, const void* buffer, uint32_t count) {
    int fd = descriptor(handle);
    if (fd < 0 || (count && !buffer)) return -1;
    count = std::min<uint32_t>(count, std::numeric_limits<int32_t>::max());
    const uint32_t wanted = count;
    count = room_for(fd, count);
    uint32_t done = 0;
    while (done < count) {
        ssize_t n = write(fd, static_cast<const uint8_t*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<uint32_t>(n);
    }
    // A write that stops part way reports the bytes that got out; -1 is for a request that wrote
    // none. With 100 bytes of room, a write of 300 returns 100 and the next one -1. A write of
    // zero bytes returns 0 and, unlike in DOS, does not cut the file.
    return done == 0 && wanted > 0 ? -1 : static_cast<int32_t>(done);
}

int64_t dos_seek_file(int32_t handle, int32_t offset, uint8_t origin) {
    int fd = descriptor(handle);
    if (fd < 0 || origin > 2) return -1;
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
    off_t at = lseek(fd, offset, whence);
    return at < 0 ? -1 : static_cast<int64_t>(at);
}

int32_t dos_commit_file(int32_t handle) {
    int fd = descriptor(handle);
    if (fd < 0) return -1;
    return fsync(fd) == 0 ? 0 : -1;
}

// The host asks for write permission on the folder, not on the file, when it unlinks, so the
// file's own write bit has to be tested here.
int32_t dos_delete_file(const char* name) {
    DosPath path;
    struct stat info;
    if (!resolve_entry(name, &path) || !host_stat(path.host, &info) || !S_ISREG(info.st_mode)) {
        return -1;
    }
    // DOS refuses to delete a read-only file.
    if ((info.st_mode & S_IWUSR) == 0) return -1;
    return unlink(path.host.c_str()) == 0 ? 0 : -1;
}

int32_t dos_rename_file(const char* old_name, const char* new_name) {
    DosPath from, to;
    struct stat info;
    if (!resolve_entry(old_name, &from) || !resolve_entry(new_name, &to)) return -1;
    // The host's rename would replace an existing target, so any entry under the new name refuses
    // the call. The source may be a folder too.
    if (!host_stat(from.host, &info) || host_stat(to.host, &info)) return -1;
    return rename(from.host.c_str(), to.host.c_str()) == 0 ? 0 : -1;
}

namespace {

// The folder's new entry goes to the disk as well, or a crash could bring the old one back.
void sync_folder_of(const std::string& host) {
    // "/game/a.tmp" gives "/game"; an entry right under the root leaves an empty string, which
    // stands for "/". A failure is ignored, as the rename has already happened.
    std::string folder = host.substr(0, host.rfind('/'));
    int fd = open(folder.empty() ? "/" : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// A rename that never goes over another entry; a file system without such a rename takes a
// new link, which never does either.
int place_without_replacing(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    // These two errors mean that the flag or the call is not supported. Any other one is final,
    // and errno stays set for dos_place_new_file to tell a taken name.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (link(from, to) != 0) return -1;
    // The file already stands under its new name, so a failure here still counts as success and
    // leaves both names.
    unlink(from);
    return 0;
}

}  // namespace

int32_t dos_replace_file(const char* new_file, const char* target) {
    DosPath from, to;
    struct stat info;
    if (!resolve_entry(new_file, &from) || !resolve_entry(target, &to)) return -1;
    if (!host_stat(from.host, &info) || !S_ISREG(info.st_mode)) return -1;
    if (host_stat(to.host, &info) && !S_ISREG(info.st_mode)) return -1;
    // The rename swaps the target in one step, so the name holds either the old file or the new
    // one. Only the folder is synced afterwards: the new file's contents must have been committed
    // with dos_commit_file before.
    if (rename(from.host.c_str(), to.host.c_str()) != 0) return -1;
    sync_folder_of(to.host);
    return 0;
}

int32_t dos_place_new_file(const char* new_file, const char* target) {
    DosPath from, to;
    struct stat info;
    if (!resolve_entry(new_file, &from) || !resolve_entry(target, &to)) return -1;
    if (!host_stat(from.host, &info) || !S_ISREG(info.st_mode)) return -1;
    if (place_without_replacing(from.host.c_str(), to.host.c_str()) != 0)
        return errno == EEXIST ? kDosNameTaken : -1;
    sync_folder_of(to.host);
    return 0;
}

int32_t dos_make_directory(const char* name) {
    DosPath path;
    if (!resolve_entry(name, &path)) return -1;
    return mkdir(path.host.c_str(), 0777) == 0 ? 0 : -1;
}

int32_t dos_remove_directory(const char* name) {
    DosPath path, here;
    if (!resolve_entry(name, &path) || !dos_resolve(".", &here)) return -1;
    // DOS refuses to remove the current directory or one holding it.
    const auto& gone = path.components;
    // Whole components are compared: in GAME\DATA\SAVE, GAME\DATA is refused but GAME\DATA2 is
    // not. The size test must come first, as std::equal would otherwise read past the end of the
    // shorter current path.
    if (gone.size() <= here.components.size() &&
        std::equal(gone.begin(), gone.end(), here.components.begin())) {
        return -1;
    }
    return rmdir(path.host.c_str()) == 0 ? 0 : -1;
}

int32_t dos_get_attributes(const char* name) {
    DosPath path;
    if (!dos_resolve(name, &path)) return -1;
    if (path.components.empty()) return kDosAttributeDirectory;
    DosEntryInfo info;
    // Cuts off the last component and its slash: "/dos/GAME/A.TXT" has 15 characters, less 5 and 1
    // leaves "/dos/GAME". This relies on the host path ending in that component.
    std::string folder = path.host.substr(0, path.host.size() - path.components.back().size() - 1);
    if (!dos_entry_info(folder.c_str(), path.components.back().c_str(), &info)) return -1;
    return info.attributes;
}

int64_t dos_file_modified_time(const char* name) {
    DosPath path;
    struct stat info;
    if (!resolve_entry(name, &path) || !host_stat(path.host, &info) || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<int64_t>(info.st_mtime);
}

bool dos_entry_info(const char* host_folder, const char* entry_name, DosEntryInfo* info) {
    std::string host = std::string(host_folder) + "/" + entry_name;
    struct stat st;
    if (!host_stat(host, &st)) return false;
    if (S_ISDIR(st.st_mode)) {
        info->attributes = kDosAttributeDirectory;
        info->size = 0;
    } else if (S_ISREG(st.st_mode)) {
        info->attributes = kDosAttributeArchive;
        // The size field has 32 bits, so a file of 4 GB or more shows the highest value instead of
        // a wrapped one.
        info->size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
    } else {
        // Devices, pipes and sockets have no DOS form, so they are reported as if there were no
        // entry.
        return false;
    }
    if ((st.st_mode & S_IWUSR) == 0) info->attributes |= kDosAttributeReadOnly;
    if (entry_name[0] == '.') info->attributes |= kDosAttributeHidden;
    struct tm local {};
    time_t modified = st.st_mtime;
    localtime_r(&modified, &local);
    info->date = packed_date(local);
    info->time = packed_time(local);
    return true;
}

// Affects later writes only; a file already longer keeps its length. A negative value lifts the
// limit.
void dos_limit_file_size(int64_t largest) {
    largest_file = largest;
}

// The slots stay in the table as free ones, so the next file opened gets handle 5 again.
void dos_close_all_files() {
    for (int& fd : descriptors) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}
