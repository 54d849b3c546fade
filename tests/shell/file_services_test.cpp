/*
 * Exercises the file calls on a scratch folder that stands in for the DOS drive. Names given to
 * open_game_file and file_length first go through the directory table, which may put the
 * installation path in front; the other calls take names as they are. The table, the installation
 * path, the current directory and the open handles are state shared by the whole program. The
 * fixture saves and restores the first two and closes the handles, so the tests may change
 * redirects and leave files open.
 */
#include "shell/file_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

class FileServices : public ::testing::Test {
  protected:
    void SetUp() override {
        set_dos_root(dir.path().c_str());
        std::memcpy(saved_table, directory_table, sizeof saved_table);
        std::memcpy(saved_install_path, install_path, sizeof saved_install_path);
        // The table as the game starts, every folder but qdata read from the installation: an
        // earlier test of the program (a configuration read) may have left it otherwise.
        for (DirectoryEntry* entry = directory_table; entry->name; ++entry) {
            entry->redirect = std::strcmp(entry->name, "qdata") != 0;
        }
    }
    void TearDown() override {
        std::memcpy(directory_table, saved_table, sizeof saved_table);
        std::memcpy(install_path, saved_install_path, sizeof saved_install_path);
        dos_close_all_files();
    }
    // Reads from the current position, one byte at a time, until a read returns anything but 1, so
    // an error ends the text just as the end of the file does.
    std::string read_all(int32_t handle) {
        std::string text;
        char c;
        while (read_file(handle, &c, 1) == 1) text += c;
        return text;
    }
    ScratchDir dir;
    // Both copies use the size of this array, so it must match the size of directory_table.
    DirectoryEntry saved_table[8];
    char saved_install_path[144];
};

struct RedirectCase {
    const char* name;
    const char* expected;
};

TEST_F(FileServices, RedirectsByTheFirstDirectoryEntryThatIsAPrefix) {
    std::strcpy(install_path, "D:\\");
    // The match is a plain, case-sensitive prefix with no regard for where a folder name ends:
    // "database/x.dat" is caught by "data", while "sound" misses "Sound".
    const RedirectCase cases[] = {
        {"levels/c001l001.dat", "D:\\levels/c001l001.dat"},
        {"maps\\map001.mad", "D:\\maps\\map001.mad"},
        {"config.ini", "config.ini"},
        {"sound/sound.dat", "sound/sound.dat"},  // the entry is "Sound"
        {"Sound/music.dat", "D:\\Sound/music.dat"},
        {"database/x.dat", "D:\\database/x.dat"},
        {"data/equip/mods.dat", "D:\\data/equip/mods.dat"},
        {"qdata/keys.dat", "qdata/keys.dat"},
        {"intro\\intro.fli", "D:\\intro\\intro.fli"},
        {"other/file", "other/file"},
    };
    char out[100];
    for (const RedirectCase& c : cases) {
        redirect_to_install_path(c.name, out, sizeof out);
        EXPECT_STREQ(out, c.expected) << c.name;
    }
    directory_table[3].redirect = 0;  // levels
    // The first match wins, so "data" being off settles "data/equip/mods.dat" even though the
    // later entry 6 is on.
    directory_table[0].redirect = 0;  // data decides data/equip too
    directory_table[6].redirect = 1;
    redirect_to_install_path("levels/c001l001.dat", out, sizeof out);
    EXPECT_STREQ(out, "levels/c001l001.dat");
    redirect_to_install_path("data/equip/mods.dat", out, sizeof out);
    EXPECT_STREQ(out, "data/equip/mods.dat");
    // A result that does not fit is given as no name, never cut short.
    char small[10];
    // The full result, D:\maps/map001.mad, has 18 characters and cannot fit in 10.
    redirect_to_install_path("maps/map001.mad", small, sizeof small);
    EXPECT_STREQ(small, "");
}

TEST_F(FileServices, OpensRedirectedFilesFromTheInstallationPath) {
    // The two copies differ in text and length (11 and 5 bytes), so both the contents and
    // file_length tell which one was reached.
    dir.write("cd/levels/c001l001.dat", "from the CD");
    dir.write("levels/c001l001.dat", "local");
    std::strcpy(install_path, "D:\\cd\\");
    int32_t h = open_game_file("levels/c001l001.dat", 2);
    ASSERT_GE(h, 0);
    EXPECT_EQ(read_all(h), "from the CD");
    EXPECT_EQ(close_file(h), 1);
    EXPECT_EQ(file_length("levels/c001l001.dat"), 11);
    directory_table[3].redirect = 0;
    h = open_game_file("levels/c001l001.dat", 2);
    EXPECT_EQ(read_all(h), "local");
    EXPECT_EQ(file_length("levels/c001l001.dat"), 5);
    // Only open_game_file and file_length redirect.
    directory_table[3].redirect = 1;
    std::strcpy(install_path, "D:\\nowhere\\");
    // The local copy is still found here, while file_length looks below the missing installation
    // folder and fails.
    EXPECT_EQ(check_file_access("levels/c001l001.dat"), 1);
    EXPECT_EQ(file_length("levels/c001l001.dat"), -1);
}

TEST_F(FileServices, OpenModes) {
    dir.write("existing.dat", "old contents");
    // Mode 1 does not create a file through open_game_file, unlike open_plain_file below. Modes
    // above 2 are refused by both.
    EXPECT_EQ(open_game_file("missing.dat", 1), -1);
    EXPECT_EQ(open_game_file("missing.dat", 2), -1);
    EXPECT_EQ(open_plain_file("missing.dat", 2), -1);
    EXPECT_EQ(open_game_file("existing.dat", 3), -1);
    EXPECT_EQ(open_plain_file("existing.dat", 255), -1);
    EXPECT_FALSE(dir.exists("missing.dat"));

    int32_t h = open_plain_file("made.dat", 1);  // created by the plain open
    ASSERT_GE(h, 0);
    EXPECT_EQ(write_file(h, "abc", 3), 3);
    close_file(h);
    EXPECT_EQ(dir.read_text("made.dat"), "abc");

    h = open_game_file("existing.dat", 1);  // read and write, kept
    ASSERT_GE(h, 0);
    EXPECT_EQ(write_file(h, "NEW", 3), 3);
    close_file(h);
    EXPECT_EQ(dir.read_text("existing.dat"), "NEW contents");

    h = open_game_file("existing.dat", 2);  // read only
    EXPECT_EQ(write_file(h, "x", 1), -1);
    close_file(h);

    h = open_game_file("existing.dat", 0);  // truncated
    ASSERT_GE(h, 0);
    close_file(h);
    EXPECT_EQ(dir.read_text("existing.dat"), "");
    // The handle was closed just above, so closing it again is an error.
    EXPECT_EQ(close_file(h), -1);
    EXPECT_EQ(close_file(-1), -1);
}

TEST_F(FileServices, SeekAndTell) {
    dir.write("f.dat", "0123456789");
    int32_t h = open_game_file("f.dat", 2);
    EXPECT_EQ(seek_file(h, 4, 0), 4);
    // Origins are 0 for the start, 1 for the current position and 2 for the end. Any other is
    // refused and leaves the position at 4.
    EXPECT_EQ(seek_file(h, 0, 3), -1);
    EXPECT_EQ(tell_file(h), 4);
    // Three back from the end of ten bytes is 7, one further is 8, and the byte there is '8'.
    EXPECT_EQ(seek_file(h, -3, 2), 7);
    EXPECT_EQ(seek_file(h, 1, 1), 8);
    EXPECT_EQ(tell_file(-1), -1);
    char c = 0;
    EXPECT_EQ(read_file(h, &c, 1), 1);
    EXPECT_EQ(c, '8');
}

TEST_F(FileServices, FindFillsTheRecord) {
    dir.write("tmp/vntgm001.LBM", "1234");
    dir.write("tmp/vntgm002.LBM", "12");
    std::tm local{};
    local.tm_year = 1996 - 1900;
    local.tm_mon = 3;
    local.tm_mday = 3;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 9;  // DOS keeps seconds in twos: 8
    // Lets the C library decide whether daylight saving applies, so that the file's local hour is
    // 9 in any time zone.
    local.tm_isdst = -1;
    std::filesystem::last_write_time(
        dir.host("tmp/vntgm001.LBM"),
        std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(mktime(&local))));

    FindRecord record;
    // Filled with a pattern so that the zeros expected below must have been written by the search.
    std::memset(&record, 0x77, sizeof record);
    ASSERT_EQ(find_first_file("c:\\tmp\\vntgm*.LBM", &record, 0x21), 1);
    EXPECT_STREQ(record.name, "vntgm001.LBM");
    EXPECT_STREQ(record.short_name, "vntgm001.LBM");
    EXPECT_EQ(record.attributes, 0x20);
    EXPECT_EQ(record.size, 4u);
    EXPECT_EQ(record.modified.day, 3);
    EXPECT_EQ(record.modified.month, 4);
    EXPECT_EQ(record.modified.year, 1996);
    EXPECT_EQ(record.modified.hour, 9);
    EXPECT_EQ(record.modified.minute, 5);
    EXPECT_EQ(record.modified.second, 8);
    // The date was a Wednesday, but the weekday is left at 0, as are all the fields checked in the
    // creation time.
    EXPECT_EQ(record.modified.weekday, 0);
    EXPECT_EQ(record.modified.hundredths, 0);
    EXPECT_EQ(record.created.year, 0);
    EXPECT_EQ(record.created.day, 0);
    // The record carries the search from one call to the next, so the same one must be passed
    // until the search ends.
    ASSERT_EQ(find_next_file(&record), 1);
    EXPECT_STREQ(record.name, "vntgm002.LBM");
    EXPECT_EQ(record.size, 2u);
    EXPECT_EQ(find_next_file(&record), -1);
    EXPECT_EQ(end_file_search(&record), 1);
    EXPECT_EQ(find_first_file("c:\\tmp\\*.PCX", &record, 0x21), -1);
}

TEST_F(FileServices, FileAndFolderOperations) {
    dir.write("a.dat", "a");
    EXPECT_EQ(rename_file("a.dat", "b.dat"), 1);
    EXPECT_EQ(rename_file("a.dat", "c.dat"), -1);
    EXPECT_EQ(delete_file("b.dat"), 1);
    EXPECT_EQ(delete_file("b.dat"), -1);
    EXPECT_EQ(check_file_access("b.dat"), 0);
    EXPECT_EQ(make_directory("saves"), 1);
    // Names are matched without regard to case: the folder was made as "saves".
    EXPECT_EQ(is_directory("SAVES"), 1);
    EXPECT_EQ(is_directory("missing"), 0);
    dir.write("plain", "x");
    EXPECT_EQ(is_directory("plain"), 0);

    char cwd[64];
    ASSERT_EQ(get_current_directory(cwd, sizeof cwd), 1);
    // At the root the current directory is an empty string, not a backslash.
    EXPECT_STREQ(cwd, "");
    EXPECT_EQ(change_directory("saves"), 1);
    ASSERT_EQ(get_current_directory(cwd, sizeof cwd), 1);
    EXPECT_STREQ(cwd, "\\saves");
    // "\saves" needs seven bytes with its terminator.
    EXPECT_EQ(get_current_directory(cwd, 6), -1);
    // The current directory cannot be removed; the same call works once the root is current again.
    EXPECT_EQ(remove_directory("\\saves"), -1);
    EXPECT_EQ(change_directory("\\"), 1);
    EXPECT_EQ(remove_directory("saves"), 1);
    EXPECT_EQ(change_directory("saves"), -1);
}

TEST_F(FileServices, BuildsPathsFromTheCurrentDirectory) {
    char out[145] = "";
    // With 1 as first argument the path starts from the current directory. With 0 the parts are
    // added to what the buffer already holds, as the "x:" case shows.
    ASSERT_EQ(build_current_directory_path(1, nullptr, "ERROR.LOG", out, sizeof out), 1);
    EXPECT_STREQ(out, "\\ERROR.LOG");
    dir.make_folder("data");
    ASSERT_EQ(change_directory("data"), 1);
    ASSERT_EQ(build_current_directory_path(1, "logs", "E.LOG", out, sizeof out), 1);
    EXPECT_STREQ(out, "\\data\\logs\\E.LOG");
    // A folder that already ends in a backslash does not get a second one.
    ASSERT_EQ(build_current_directory_path(1, "logs\\", "E.LOG", out, sizeof out), 1);
    EXPECT_STREQ(out, "\\data\\logs\\E.LOG");
    std::strcpy(out, "x:");
    ASSERT_EQ(build_current_directory_path(0, "logs", "E.LOG", out, sizeof out), 1);
    EXPECT_STREQ(out, "x:logs\\E.LOG");

    // Room of 12: "\data\" + "ab" stays below 10 and "\data\ab\" + "12" below 12.
    char room[12];
    EXPECT_EQ(build_current_directory_path(1, "ab", "12", room, sizeof room), 1);
    EXPECT_STREQ(room, "\\data\\ab\\12");
    // One more character would make 12 plus the terminator, which is over the room.
    EXPECT_EQ(build_current_directory_path(1, "ab", "123", room, sizeof room), -1);
    // "\data\abcd" is 10 characters and not below 10, so it is refused even without a file name;
    // "\data\abc" is 9 and passes.
    EXPECT_EQ(build_current_directory_path(1, "abcd", nullptr, room, sizeof room), -1);
    EXPECT_EQ(build_current_directory_path(1, "abc", nullptr, room, sizeof room), 1);
}

struct CompareCase {
    const char* a;
    const char* b;
    uint32_t count;
    int32_t ignore_case;
    int32_t equal;
};

TEST(CompareBytes, BoundedStringOrAllBytesWithoutCase) {
    // Without ignore_case the comparison ends at a shared zero byte, so "ab\0x" equals "ab\0y"
    // over 4 bytes. With it all 4 bytes count and they differ. A count of 0 is always equal.
    const CompareCase cases[] = {
        {"abc", "abd", 2, 0, 1},     {"abc", "abd", 3, 0, 0},     {"ab\0x", "ab\0y", 4, 0, 1},
        {"ab\0x", "ab\0y", 4, 1, 0}, {"HeLLo", "hello", 5, 1, 1}, {"HeLLo", "hello", 5, 0, 0},
        {"x", "y", 0, 0, 1},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(compare_bytes(c.a, c.b, c.count, c.ignore_case), c.equal)
            << c.a << " " << c.b << " " << c.count << " " << c.ignore_case;
    }
}

TEST_F(FileServices, FindsTextAcrossARefillAndRestoresThePosition) {
    std::string text(1000, '.');
    text.replace(253, 6, "NEEDLE");  // split by the first 256-byte fill
    text.replace(700, 7, "\nneedle");
    dir.write("f.txt", text);
    int32_t h = open_game_file("f.txt", 2);
    uint8_t work[256];
    // The last argument is a set of bits: 1 ignores case and 2 accepts a match only after a
    // newline. Position 253 has a dot before it, so modes 2 and 3 pass over it and find 701.
    EXPECT_EQ(find_text_in_file(h, "NEEDLE", work, sizeof work, 0), 253);
    EXPECT_EQ(tell_file(h), 0);
    EXPECT_EQ(find_text_in_file(h, "needle", work, sizeof work, 2), 701);
    EXPECT_EQ(find_text_in_file(h, "NEEDLE", work, sizeof work, 3), 701);
    // The search runs from the current position onwards, so starting at 300 hides the match at
    // 253, and exact "NEEDLE" is then not found.
    seek_file(h, 300, 0);
    EXPECT_EQ(find_text_in_file(h, "needle", work, sizeof work, 1), 701);
    EXPECT_EQ(tell_file(h), 300);
    EXPECT_EQ(find_text_in_file(h, "NEEDLE", work, sizeof work, 0), -2);
    EXPECT_EQ(find_text_in_file(h, "hay", work, sizeof work, 0), -2);
    // Each failure has its own code: -3 for a work buffer of 255 bytes, -4 for a text of 129
    // characters with 256 bytes of work, and -1 for a bad handle.
    EXPECT_EQ(find_text_in_file(h, "x", work, 255, 0), -3);
    EXPECT_EQ(find_text_in_file(h, std::string(129, 'x').c_str(), work, sizeof work, 0), -4);
    EXPECT_EQ(find_text_in_file(-1, "x", work, sizeof work, 0), -1);
}

TEST_F(FileServices, FindsLineStartsButNotAtTheVeryStart) {
    dir.write("g.txt", "Key=1\nKey=2\n");
    int32_t h = open_game_file("g.txt", 2);
    uint8_t work[300];
    // A line start needs a newline before it, so the key at 0 is not taken and the one after the
    // six bytes of "Key=1\n" is. Without the bit the key at 0 matches.
    EXPECT_EQ(find_text_in_file(h, "Key", work, sizeof work, 2), 6);
    EXPECT_EQ(find_text_in_file(h, "Key", work, sizeof work, 0), 0);
}

TEST_F(FileServices, CopiesInChunks) {
    std::vector<uint8_t> bytes(2500);
    // The bytes wrap at 256 (i = 37 gives 259, stored as 3) and differ from their neighbours, so
    // shifted or dropped bytes would show.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    dir.write("src.dat", bytes);
    EXPECT_EQ(copy_file("src.dat", "dst.dat"), 1);
    EXPECT_EQ(dir.read("dst.dat"), bytes);
    EXPECT_EQ(copy_file("missing.dat", "dst2.dat"), -1);
    // A missing source is noticed before the target is created.
    EXPECT_FALSE(dir.exists("dst2.dat"));
    EXPECT_EQ(copy_file("src.dat", "nofolder\\dst.dat"), -1);
}

}  // namespace
