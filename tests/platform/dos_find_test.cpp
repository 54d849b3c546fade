/*
 * Checks the DOS wildcard rules by themselves, then whole searches over a scratch folder with
 * names in mixed case, a hidden file and a folder. A search starts with dos_find_first and goes on
 * through the same find block with dos_find_next until that returns something other than 0.
 */
#include "platform/dos_find.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

struct WildcardCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(DosWildcards, MatchLikeDos) {
    const WildcardCase cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"*", "anything.x", true},
        {"*.LBM", "vntgm001.lbm", true},
        {"vntgm*.LBM", "VNTGM012.LBM", true},
        {"vntgm*.LBM", "vntgm001.pcx", false},
        {"vntgm*.LBM", "xvntgm1.lbm", false},
        {"???.dat", "abc.dat", true},
        {"???.dat", "ab.dat", true},
        {"???.dat", "abcd.dat", false},
        {"a?.txt", "a.txt", true},
        {"a?.txt", "ab.txt", true},
        {"a?.txt", "abc.txt", false},
        {"a?", "a", true},
        {"data.*", "data", true},
        {"data.*", "database", false},
        {"data.*", "DATA.TXT", true},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"exact.txt", "EXACT.TXT", true},
        {"exact.txt", "exact.txt2", false},
        {"", "x", false},
    };
    for (const WildcardCase& c : cases) {
        EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
    }
}

class DosFind : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("tmp/vntgm001.LBM", "12");
        dir.write("tmp/VNTGM007.lbm", "1234567");
        dir.write("tmp/other.txt", "x");
        dir.write("tmp/.hidden.lbm", "x");
        dir.make_folder("tmp/sub.LBM");
        set_dos_root(dir.path().c_str());
    }
    // Collects the full names from the `name` buffer, since the name field in the block is cut
    // short. A failed first call skips the loop, so an empty list means no match as well as a bad
    // path.
    std::vector<std::string> all(const char* pattern, uint8_t mask) {
        std::vector<std::string> names;
        DosFindBlock block;
        char name[64];
        for (int32_t r = dos_find_first(pattern, mask, &block, name, sizeof name); r == 0;
             r = dos_find_next(&block, name, sizeof name)) {
            names.push_back(name);
        }
        return names;
    }
    ScratchDir dir;
};

TEST_F(DosFind, ListsMatchesInByteOrderFilteredByAttributes) {
    using Names = std::vector<std::string>;
    // Byte order puts capitals before small letters, so "VNTGM007" comes before "vntgm001"
    // although its number is higher.
    EXPECT_EQ(all("c:\\tmp\\vntgm*.LBM", 0x21), (Names{"VNTGM007.lbm", "vntgm001.LBM"}));
    EXPECT_EQ(all("TMP/*.lbm", kDosAttributeDirectory),
              (Names{"VNTGM007.lbm", "sub.LBM", "vntgm001.LBM"}));
    EXPECT_EQ(all("tmp\\*.lbm", kDosAttributeHidden),
              (Names{".hidden.lbm", "VNTGM007.lbm", "vntgm001.LBM"}));
    // This mask lets in the hidden file and the folder as well, which makes all 5 entries of tmp;
    // "." and ".." are not among them.
    EXPECT_EQ(all("tmp\\*.*", 0x37).size(), 5u);
    EXPECT_TRUE(all("tmp\\*.pcx", 0x37).empty());
    EXPECT_TRUE(all("nowhere\\*.*", 0x37).empty());
    EXPECT_TRUE(all("..\\*.*", 0x37).empty());
}

TEST_F(DosFind, FillsTheFindDataAndPassesOverNamesTooLong) {
    dir.write("tmp/a-rather-long-file-name.lbm", "abc");
    DosFindBlock block;
    char name[64];
    ASSERT_EQ(dos_find_first("tmp\\a*.lbm", 0, &block, name, sizeof name), 0);
    EXPECT_STREQ(name, "a-rather-long-file-name.lbm");
    // The block's own name holds 12 characters, the length of an 8.3 name, while the caller's
    // buffer gets the whole one.
    EXPECT_STREQ(block.name, "a-rather-lon");
    // The braces make a copy, so EXPECT_EQ binds its reference to that and not to the field in the
    // block.
    EXPECT_EQ(uint32_t{block.size}, 3u);
    EXPECT_EQ(block.attributes, kDosAttributeArchive);
    EXPECT_EQ(dos_find_next(&block, name, sizeof name), -1);
    EXPECT_EQ(dos_find_next(&block, name, sizeof name), -1);

    // With room for 11 characters and the end, only the 11-character name is found.
    dir.write("tmp/short01.lbm", "x");
    // The names of the form "vntgm001.LBM" have 12 characters and need 13 bytes with the end, so
    // they are passed over, not cut.
    char small[12];
    ASSERT_EQ(dos_find_first("tmp\\*.lbm", 0, &block, small, sizeof small), 0);
    EXPECT_STREQ(small, "short01.lbm");
    EXPECT_EQ(dos_find_next(&block, small, sizeof small), -1);
}

TEST_F(DosFind, AnAbandonedSearchIsTakenOverAndThenReadsAsEnded) {
    DosFindBlock first;
    char name[64];
    ASSERT_EQ(dos_find_first("tmp\\*.lbm", 0, &first, name, sizeof name), 0);
    DosFindBlock later;
    // Each round starts a search and leaves it unfinished, which uses up the places for open
    // searches until the one behind `first` is taken over. Its block must then read as ended, not
    // go on with another search's names, while the latest search still works.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(dos_find_first("tmp\\*.*", 0, &later, name, 64), 0);
    EXPECT_EQ(dos_find_next(&first, name, sizeof name), -1);
    EXPECT_EQ(dos_find_next(&later, name, sizeof name), 0);
    dos_find_close(&later);
    EXPECT_EQ(dos_find_next(&later, name, sizeof name), -1);
}

}  // namespace
