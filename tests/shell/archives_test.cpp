#include "shell/archives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/file_services.h"
#include "tests/fixtures/archive_builder.h"
#include "tests/shell/data_files_fixture.h"

namespace {

using fixtures::ArchiveIndexEntry;
using fixtures::ArchiveMember;
using fixtures::Bytes;
using fixtures::bytes_of;

class Archives : public DataFilesTest {
  protected:
    void write_standard_archive() {
        fixtures::write_archive(host("qdata/alltext"), {
                                                           {"OBJ.TXT", bytes_of("hello")},
                                                           {"TWELVECHARS1", bytes_of("twelve")},
                                                           {"EMPTY.DAT", {}},
                                                           {"LAST.TXT", bytes_of("last one")},
                                                       });
    }
    // Reads a member into a buffer first filled with 0xEE; the bytes read and the result.
    static std::pair<int32_t, std::string> read(const char* name, uint32_t capacity = 64,
                                                const char* archive = "qdata/alltext") {
        std::string buffer(64, '\xEE');
        int32_t n = read_archive_file(name, archive, buffer.data(), capacity);
        return {n, n > 0 ? buffer.substr(0, static_cast<size_t>(n)) : buffer.substr(0, 4)};
    }
};

TEST_F(Archives, FindsMembersByTheirUpperCaseBaseName) {
    write_standard_archive();
    const struct {
        const char* name;
        int32_t result;
        std::string bytes;
    } cases[] = {
        {"textdata/obj.txt", 5, "hello"},
        {"OBJ.TXT", 5, "hello"},
        {"a/b/Obj.Txt", 5, "hello"},
        {"x/twelvechars1", 6, "twelve"},  // its entry has no closing zero
        {"last.txt", 8, "last one"},      // the last entry of the directory
        {"EMPTY.DAT", 0, "\xEE\xEE\xEE\xEE"},
        {"TWELVECHARS", -1, "\xEE\xEE\xEE\xEE"},        // only a prefix of an entry's name
        {"twelvechars12", -1, "\xEE\xEE\xEE\xEE"},      // longer than any entry's name
        {"textdata\\obj.txt", -1, "\xEE\xEE\xEE\xEE"},  // "\" is no separator here
        {"missing.txt", -1, "\xEE\xEE\xEE\xEE"},
    };
    for (const auto& c : cases) {
        auto [n, bytes] = read(c.name);
        EXPECT_EQ(n, c.result) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
    EXPECT_EQ(read("obj.txt", 64, "qdata/nothing").first, -1);
}

TEST_F(Archives, OpensAMemberAtItsStart) {
    write_standard_archive();
    uint32_t length = 0;
    int32_t handle = open_archive_member("textdata/last.txt", "qdata/alltext", &length);
    ASSERT_NE(handle, kNoFile);
    EXPECT_EQ(length, 8u);
    char bytes[8];
    EXPECT_EQ(read_file(handle, bytes, 8), 8);
    EXPECT_EQ(std::string(bytes, 8), "last one");
    close_file(handle);
    EXPECT_EQ(open_archive_member("nothing.dat", "qdata/alltext"), kNoFile);
}

TEST_F(Archives, RefusesDamagedArchivesWithAMessage) {
    const Bytes contents = bytes_of("0123456789");
    const struct {
        const char* what;
        Bytes index;
        uint32_t capacity;
    } cases[] = {
        {"a directory that is not whole entries",
         [] {
             Bytes index = fixtures::archive_index({{"A.DAT", 0, 4}});
             index.resize(30, 0);
             return index;
         }(),
         64},
        {"an offset past the end", fixtures::archive_index({{"A.DAT", 11, 0}}), 64},
        {"a length past the end", fixtures::archive_index({{"A.DAT", 4, 7}}), 64},
        {"an offset and length that wrap around",
         fixtures::archive_index({{"A.DAT", 0xFFFFFFF8u, 0x10}}), 64},
        {"a member larger than the buffer", fixtures::archive_index({{"A.DAT", 2, 8}}), 7},
    };
    int number = 0;
    for (const auto& c : cases) {
        // An archive of its own each: what is wrong with a file is said once.
        const std::string archive = "qdata/posdefs" + std::to_string(++number);
        fixtures::write_archive_files(host(archive), {c.index, contents});
        testing::internal::CaptureStderr();
        auto [n, bytes] = read("a.dat", c.capacity, archive.c_str());
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(n, -1) << c.what;
        EXPECT_EQ(bytes, "\xEE\xEE\xEE\xEE") << c.what;
        EXPECT_NE(message.find("ERROR: File "), std::string::npos) << c.what << ": " << message;
    }
    // The members that lie wholly inside are still read, the one that ends the file included.
    fixtures::write_archive_files(
        host("qdata/posdefs"),
        {fixtures::archive_index({{"A.DAT", 3, 7}, {"B.DAT", 10, 0}}), contents});
    EXPECT_EQ(read("a.dat", 7, "qdata/posdefs"), std::make_pair(7, std::string("3456789")));
    EXPECT_EQ(read("b.dat", 7, "qdata/posdefs").first, 0);
}

// The texts are read from their archive again and again: what is wrong with one of its files
// is said the first time, and an empty directory, which no archive is made with, is damaged.
TEST_F(Archives, WhatIsWrongWithAnArchiveFileIsSaidOnce) {
    const Bytes contents = bytes_of("0123456789");
    Bytes cut = fixtures::archive_index({{"A.DAT", 0, 4}});
    cut.resize(30);
    const struct {
        const char* archive;
        Bytes index;
        std::string said;
    } cases[] = {
        {"qdata/emptied", {}, "ERROR: File qdata/emptied.IDX: it is empty.\n"},
        {"qdata/cut", cut,
         "ERROR: File qdata/cut.IDX: 30 bytes is not a whole number of 20-byte entries, 65535 at "
         "most.\n"},
        {"qdata/outside", fixtures::archive_index({{"A.DAT", 4, 7}}),
         "ERROR: File qdata/outside.WAD: member A.DAT at 4, 7 bytes long, lies outside its 10 "
         "bytes.\n"},
        // A member past what any archive can hold is the directory's: a contents file cut
        // short cannot leave one there.
        {"qdata/farout", fixtures::archive_index({{"A.DAT", 0xFFFFFFFFu, 4}}),
         "ERROR: File qdata/farout.IDX: member A.DAT at 4294967295, 4 bytes long, ends past the "
         "2147483647 bytes an archive can hold.\n"},
        {"qdata/toolong", fixtures::archive_index({{"A.DAT", 0, 0xFFFFFFFFu}}),
         "ERROR: File qdata/toolong.IDX: member A.DAT at 0, 4294967295 bytes long, ends past the "
         "2147483647 bytes an archive can hold.\n"},
        {"qdata/justpast", fixtures::archive_index({{"A.DAT", 0x7FFFFFFFu, 1}}),
         "ERROR: File qdata/justpast.IDX: member A.DAT at 2147483647, 1 bytes long, ends past the "
         "2147483647 bytes an archive can hold.\n"},
        {"qdata/within", fixtures::archive_index({{"A.DAT", 0x7FFFFFFEu, 1}}),
         "ERROR: File qdata/within.WAD: member A.DAT at 2147483646, 1 bytes long, lies outside "
         "its 10 bytes.\n"},
        // The game asks only for members its archives hold: a directory without one is cut
        // short or has a spoiled name.
        {"qdata/lacking", fixtures::archive_index({{"B.DAT", 0, 4}}),
         "ERROR: File qdata/lacking.IDX: it has no member A.DAT.\n"},
        {"qdata/flipped", fixtures::archive_index({{"B.DAT", 0, 4}, {"\xC1.DAT", 4, 4}}),
         "ERROR: File qdata/flipped.IDX: it has no member A.DAT, and the name of its entry 2 is "
         "spoiled.\n"},
        {"qdata/cased", fixtures::archive_index({{"a.DAT", 4, 4}}),
         "ERROR: File qdata/cased.IDX: it has no member A.DAT, and the name of its entry 1 is "
         "spoiled.\n"},
        {"qdata/ffff", fixtures::archive_index({{"\xFF\xFF\xFF\xFFT", 0, 4}}),
         "ERROR: File qdata/ffff.IDX: it has no member A.DAT, and the name of its entry 1 is "
         "spoiled.\n"},
        {"qdata/blank", fixtures::archive_index({{"A .DAT", 0, 4}}),
         "ERROR: File qdata/blank.IDX: it has no member A.DAT, and the name of its entry 1 is "
         "spoiled.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        fixtures::write_archive_files(host(c.archive), {c.index, contents});
        testing::internal::CaptureStderr();
        for (int read_again = 0; read_again < 3; ++read_again) {
            EXPECT_EQ(read("a.dat", 64, c.archive).first, -1);
            EXPECT_EQ(open_archive_member("a.dat", c.archive), kNoFile);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
}

// A member longer than the room the game keeps for it is refused at every read: it is named once,
// by the archive file that lists it, as the other faults of an archive are.
TEST_F(Archives, AMemberLongerThanItsRoomIsNamedOnceByItsArchive) {
    fixtures::write_archive_files(
        host("qdata/roomy"), {fixtures::archive_index({{"A.DAT", 0, 8}}), bytes_of("0123456789")});
    testing::internal::CaptureStderr();
    for (int read_again = 0; read_again < 3; ++read_again)
        EXPECT_EQ(read("textdata/a.dat", 7, "qdata/roomy").first, -1);
    const std::string said = testing::internal::GetCapturedStderr();
    size_t messages = 0;
    for (size_t at = said.find("ERROR: File "); at != std::string::npos;
         at = said.find("ERROR: File ", at + 1))
        ++messages;
    EXPECT_EQ(messages, 1u) << said;
    EXPECT_EQ(said.rfind("ERROR: File qdata/roomy.", 0), 0u) << said;
}

TEST_F(Archives, MemberNameIsTheUpperCaseBaseName) {
    char out[13];
    ASSERT_TRUE(archive_member_name("textdata/obj.txt", out));
    EXPECT_STREQ(out, "OBJ.TXT");
    ASSERT_TRUE(archive_member_name("plain", out));
    EXPECT_STREQ(out, "PLAIN");
    EXPECT_FALSE(archive_member_name("a/thirteen.text", out));
}

}  // namespace
