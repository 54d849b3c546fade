/*
 * Runs the DOS file calls against a scratch folder set as the DOS root, then looks at the folder
 * itself to see what reached the disk. The calls report failure as -1 and find names whatever
 * their case. Open handles, the size limit and the current directory are state shared by the
 * calls, so the order of steps within a test matters.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>

#include "platform/dos_paths.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

class DosFiles : public ::testing::Test {
  protected:
    void SetUp() override { set_dos_root(dir.path().c_str()); }
    // The size limit and the open handles belong to the process, not to the fixture. Left behind,
    // a limit would cut short the next test's writes, and an open handle would shift the numbers
    // that a later test expects to start at 5.
    void TearDown() override {
        dos_limit_file_size(-1);
        dos_close_all_files();
    }
    ScratchDir dir;
};

// Sets a file's time from local wall-clock values, the way the packed DOS date and time are read
// back. `month` counts from 1, while std::tm counts months from 0 and years from 1900.
void set_local_mtime(const std::string& host, int year, int month, int day, int hour, int minute,
                     int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // Lets mktime find out whether summer time holds on that date. A fixed 0 could move the hour
    // by one in zones that have it.
    local.tm_isdst = -1;
    auto system = std::chrono::system_clock::from_time_t(std::mktime(&local));
    std::filesystem::last_write_time(host, std::chrono::file_clock::from_sys(system));
}

TEST_F(DosFiles, WritesReadsAndSeeks) {
    int32_t h = dos_create_file("data.bin");
    ASSERT_GE(h, 5);
    EXPECT_EQ(dos_write_file(h, "hello world", 11), 11);
    EXPECT_EQ(dos_seek_file(h, 6, 0), 6);
    char buffer[16] = {};
    // Five bytes are left from offset 6, so a read of 16 gives a short count. The buffer began as
    // zeros, which ends the string. The next read, at the end of the file, gives 0 and not -1.
    EXPECT_EQ(dos_read_file(h, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(dos_read_file(h, buffer, sizeof buffer), 0);
    // Origin 2 counts from the end: 11 - 5 = 6. Origin 1 counts from the current place: 6 + 2 = 8.
    // An unknown origin or a target before the start is refused, and the place stays at 8.
    EXPECT_EQ(dos_seek_file(h, -5, 2), 6);
    EXPECT_EQ(dos_seek_file(h, 2, 1), 8);
    EXPECT_EQ(dos_seek_file(h, 0, 3), -1);
    EXPECT_EQ(dos_seek_file(h, -20, 1), -1);
    EXPECT_EQ(dos_seek_file(h, 0, 1), 8);
    EXPECT_EQ(dos_close_file(h), 0);
    EXPECT_EQ(dos_close_file(h), -1);
    EXPECT_EQ(dos_read_file(h, buffer, 1), -1);
    EXPECT_EQ(dir.read_text("data.bin"), "hello world");
}

TEST_F(DosFiles, HandlesAreSmallNumbersReusedLowestFirst) {
    dir.write("a", "1");
    int32_t first = dos_open_file("a", DosAccess::read);
    int32_t second = dos_open_file("A", DosAccess::read);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(second, 6);
    EXPECT_EQ(dos_close_file(first), 0);
    EXPECT_EQ(dos_open_file("a", DosAccess::read), 5);
    // DOS keeps 0 to 4 for its standard devices, 7 was not handed out, and 1000 is far above the
    // handles in use. Handles 5 and 6 are left out because they are open.
    for (int32_t bad : {-1, 0, 1, 2, 3, 4, 7, 1000}) EXPECT_EQ(dos_close_file(bad), -1) << bad;
}

TEST_F(DosFiles, RefusesWhatDosWouldRefuse) {
    dir.make_folder("folder");
    dir.write("file", "1");
    EXPECT_EQ(dos_open_file("missing", DosAccess::read), -1);
    EXPECT_EQ(dos_open_file("folder", DosAccess::read), -1);
    EXPECT_EQ(dos_create_file("folder"), -1);
    EXPECT_EQ(dos_create_file("nofolder\\file"), -1);
    EXPECT_EQ(dos_create_file("..\\escape"), -1);
    EXPECT_EQ(dos_create_file("\\"), -1);
    int32_t h = dos_open_file("file", DosAccess::read);
    EXPECT_EQ(dos_write_file(h, "x", 1), -1);
    EXPECT_EQ(dos_delete_file("folder"), -1);
    EXPECT_EQ(dos_delete_file("missing"), -1);
    // Without the owner's write bit the file is read-only to DOS. A POSIX host goes by the
    // folder's permissions when it unlinks a file, so the refusal has to come from dos_delete_file
    // itself.
    std::filesystem::permissions(dir.host("file"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    EXPECT_EQ(dos_delete_file("FILE"), -1);
    EXPECT_TRUE(dir.exists("file"));
}

TEST_F(DosFiles, RenamesAndDeletesNeverOverAnotherFile) {
    dir.write("old.dat", "old");
    dir.write("taken.dat", "taken");
    // A plain POSIX rename would silently replace the target, so the taken name must be found
    // first, and in any case: the second try differs from the file on disk only in its capitals.
    EXPECT_EQ(dos_rename_file("OLD.DAT", "taken.dat"), -1);
    EXPECT_EQ(dos_rename_file("old.dat", "TAKEN.DAT"), -1);
    EXPECT_EQ(dir.read_text("taken.dat"), "taken");
    EXPECT_EQ(dos_rename_file("Old.Dat", "new.dat"), 0);
    EXPECT_EQ(dir.read_text("new.dat"), "old");
    EXPECT_FALSE(dir.exists("old.dat"));
    EXPECT_EQ(dos_rename_file("missing", "other"), -1);
    EXPECT_EQ(dos_delete_file("NEW.DAT"), 0);
    EXPECT_FALSE(dir.exists("new.dat"));
}

TEST_F(DosFiles, ReplacesAFileInOneStep) {
    dir.write("new.tmp", "new");
    dir.write("OLD.DAT", "old");
    dir.make_folder("folder");
    // The target is matched without regard to case and keeps its name on disk: OLD.DAT holds the
    // new contents and no second old.dat appears beside it.
    EXPECT_EQ(dos_replace_file("new.tmp", "old.dat"), 0);
    EXPECT_EQ(dir.read_text("OLD.DAT"), "new");
    EXPECT_FALSE(dir.exists("new.tmp"));
    dir.write("second.tmp", "second");
    EXPECT_EQ(dos_replace_file("second.tmp", "fresh.dat"), 0);  // no old file
    EXPECT_EQ(dir.read_text("fresh.dat"), "second");
    EXPECT_EQ(dos_replace_file("fresh.dat", "folder"), -1);
    EXPECT_EQ(dos_replace_file("missing.tmp", "old.dat"), -1);
    EXPECT_EQ(dir.read_text("OLD.DAT"), "new");
    int32_t h = dos_open_file("old.dat", DosAccess::read);
    EXPECT_EQ(dos_commit_file(h), 0);
    EXPECT_EQ(dos_close_file(h), 0);
    EXPECT_EQ(dos_commit_file(h), -1);
}

TEST_F(DosFiles, AFullDiskTakesWhatFitsThenRefuses) {
    // With room for 5 bytes, "abc" fits whole and "defg" only as "de", so the second write returns
    // 2. Once nothing fits a write returns -1, though one of zero bytes still returns 0. After the
    // limit is lifted writing goes on at offset 5, which gives "abcdeh".
    dos_limit_file_size(5);
    int32_t h = dos_create_file("full.dat");
    EXPECT_EQ(dos_write_file(h, "abc", 3), 3);
    EXPECT_EQ(dos_write_file(h, "defg", 4), 2);
    EXPECT_EQ(dos_write_file(h, "h", 1), -1);
    EXPECT_EQ(dos_write_file(h, "", 0), 0);
    dos_limit_file_size(-1);
    EXPECT_EQ(dos_write_file(h, "h", 1), 1);
    EXPECT_EQ(dos_close_file(h), 0);
    EXPECT_EQ(dir.read_text("full.dat"), "abcdeh");
}

TEST_F(DosFiles, MakesAndRemovesFoldersButNotTheCurrentOne) {
    EXPECT_EQ(dos_make_directory("saves"), 0);
    EXPECT_EQ(dos_make_directory("SAVES"), -1);
    EXPECT_EQ(dos_make_directory("saves\\deep"), 0);
    EXPECT_EQ(dos_remove_directory("saves"), -1);  // not empty
    ASSERT_EQ(dos_change_directory("saves\\deep"), 0);
    // The current directory is refused both by its full path and as ".". The test has to go back
    // to the root before it can remove the folder, and the inner one must go before the outer.
    EXPECT_EQ(dos_remove_directory("\\saves\\deep"), -1);
    EXPECT_EQ(dos_remove_directory("."), -1);
    ASSERT_EQ(dos_change_directory("\\"), 0);
    EXPECT_EQ(dos_remove_directory("saves\\DEEP"), 0);
    EXPECT_EQ(dos_remove_directory("saves"), 0);
    EXPECT_FALSE(dir.exists("saves"));
    EXPECT_EQ(dos_remove_directory("\\"), -1);
}

TEST_F(DosFiles, AttributesAndPackedDateAndTime) {
    dir.write("file.dat", "12345");
    dir.make_folder("folder");
    EXPECT_EQ(dos_get_attributes("FILE.DAT"), kDosAttributeArchive);
    EXPECT_EQ(dos_get_attributes("folder"), kDosAttributeDirectory);
    EXPECT_EQ(dos_get_attributes("\\"), kDosAttributeDirectory);
    EXPECT_EQ(dos_get_attributes("missing"), -1);
    // Taking all the bits away and giving back the owner's read leaves mode 0400, so no write bit
    // of any kind remains.
    std::filesystem::permissions(dir.host("file.dat"), std::filesystem::perms::all,
                                 std::filesystem::perm_options::remove);
    std::filesystem::permissions(dir.host("file.dat"), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(dos_get_attributes("file.dat"), kDosAttributeArchive | kDosAttributeReadOnly);

    // 3 April 1996, 9:05:08: date (16 << 9) | (4 << 5) | 3, time (9 << 11) | (5 << 5) | 4.
    set_local_mtime(dir.host("file.dat"), 1996, 4, 3, 9, 5, 8);
    DosEntryInfo info;
    ASSERT_TRUE(dos_entry_info(dir.path().c_str(), "file.dat", &info));
    // The year counts from 1980, so 1996 is 16, and seconds are kept in steps of two, so 8 becomes
    // 4.
    EXPECT_EQ(info.date, 8323);
    EXPECT_EQ(info.time, 18596);
    EXPECT_EQ(info.size, 5u);
    // Before 1980 DOS has no date: the earliest it has.
    set_local_mtime(dir.host("file.dat"), 1975, 6, 1, 12, 0, 0);
    ASSERT_TRUE(dos_entry_info(dir.path().c_str(), "file.dat", &info));
    // This is 1 January 1980, with year 0. The time of day is dropped along with the date: noon
    // reads as 0.
    EXPECT_EQ(info.date, (1 << 5) | 1);
    EXPECT_EQ(info.time, 0);
}

}  // namespace
