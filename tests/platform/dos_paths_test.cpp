/*
 * Checks how names given in DOS form become host paths below the root folder, and how the emulated
 * current directory shifts the names that are relative to it. Lookup ignores case but answers with
 * the name on disk, and a name that climbs above the root is refused. The root and current
 * directory are shared by all the calls.
 */
#include "platform/dos_paths.h"

#include <gtest/gtest.h>

#include "tests/fixtures/scratch_dir.h"

namespace {

class DosPaths : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.write("data/PeepDefs.DAT", "x");
        dir.make_folder("Sound");
        dir.make_folder("qdata/Save");
        dir.make_folder("tmp");
        set_dos_root(dir.path().c_str());
    }
    // The host path for a name, or "refused".
    std::string mapped(const char* name) {
        DosPath path;
        return dos_resolve(name, &path) ? path.host : "refused";
    }
    // An empty `relative` means the root itself, without a slash at its end.
    std::string under_root(const std::string& relative) {
        return relative.empty() ? dir.path() : dir.path() + "/" + relative;
    }
    ScratchDir dir;
};

struct MappingCase {
    const char* name;
    const char* expected;  // below the root; null = refused
};

TEST_F(DosPaths, MapsNamesIntoTheGamesFolder) {
    // A drive letter is dropped whichever it is, and a leading slash means the root, so
    // "/etc/passwd" lands below it. Each part found on disk takes its spelling from there; parts
    // not found stay as given. ".." is worked out part by part, and a step above the root refuses
    // the whole name, not just that step.
    const MappingCase cases[] = {
        {"data\\peepdefs.dat", "data/PeepDefs.DAT"},
        {"DATA/PEEPDEFS.DAT", "data/PeepDefs.DAT"},
        {"data/PeepDefs.DAT", "data/PeepDefs.DAT"},
        {"data\\\\PeepDefs.dat", "data/PeepDefs.DAT"},
        {"./data/./peepdefs.dat", "data/PeepDefs.DAT"},
        {"qdata\\save\\..\\..\\data\\peepdefs.dat", "data/PeepDefs.DAT"},
        {"c:\\tmp\\", "tmp"},
        {"D:\\", ""},
        {"D:\\data\\peepdefs.dat", "data/PeepDefs.DAT"},
        {"d:levels/c001l001.dat", "levels/c001l001.dat"},
        {"\\SOUND\\new.raw", "Sound/new.raw"},
        {"data\\New.Dat", "data/New.Dat"},
        {"/etc/passwd", "etc/passwd"},
        {"..\\secret", nullptr},
        {"data\\..\\..\\etc\\passwd", nullptr},
        {"c:\\..\\x", nullptr},
        {"../../../../tmp", nullptr},
        {"", nullptr},
    };
    for (const MappingCase& c : cases) {
        std::string expected = c.expected ? under_root(c.expected) : "refused";
        EXPECT_EQ(mapped(c.name), expected) << c.name;
    }
    EXPECT_EQ(mapped(nullptr), "refused");
}

// A message shows a file as it lies in the game's folder, whatever the name the game asked for.
TEST_F(DosPaths, AMessageShowsTheNameAsItIsOnDisk) {
    const MappingCase cases[] = {
        {"data\\peepdefs.dat", "data/PeepDefs.DAT"},
        {"DATA\\PEEPDEFS.DAT", "data/PeepDefs.DAT"},
        {"sound\\MUSIC.DAT", "Sound/MUSIC.DAT"},  // missing: the folder as found, the file as given
        {"data\\Missing.dat", "data/Missing.dat"},
        {"..\\secret", "..\\secret"},  // not in the folder: as given
    };
    for (const MappingCase& c : cases) EXPECT_EQ(dos_display_name(c.name), c.expected) << c.name;
    // A full host path inside the root is shown in the same short form as a DOS name.
    EXPECT_EQ(dos_display_name((dir.path() + "/data/peepdefs.dat").c_str()), "data/PeepDefs.DAT");
    EXPECT_EQ(dos_display_name(nullptr), "");
}

TEST_F(DosPaths, TakesAHostPathInsideTheFolderAsItStands) {
    EXPECT_EQ(mapped((dir.path() + "/data/peepdefs.dat").c_str()), under_root("data/PeepDefs.DAT"));
    EXPECT_EQ(mapped(dir.path().c_str()), under_root(""));
    // A sibling folder whose name starts like the root's is not inside it.
    EXPECT_EQ(mapped((dir.path() + "x/file").c_str()), under_root(dir.path().substr(1) + "x/file"));
}

TEST_F(DosPaths, PrefersTheExactNameThenTheFirstInByteOrder) {
    dir.write("Readme.txt", "a");
    dir.write("README.TXT", "b");
    EXPECT_EQ(mapped("Readme.txt"), under_root("Readme.txt"));
    // Neither file has this exact spelling. "README.TXT" wins because its second byte, E (0x45),
    // is below the e (0x65) of "Readme.txt".
    EXPECT_EQ(mapped("readme.txt"), under_root("README.TXT"));
}

TEST_F(DosPaths, CurrentDirectoryIsEmulatedAndStaysInside) {
    EXPECT_EQ(dos_current_directory(), "C:\\");
    ASSERT_EQ(dos_change_directory("DATA"), 0);
    // The directory is shown with its spelling on disk, not as "DATA" was asked for.
    EXPECT_EQ(dos_current_directory(), "C:\\data");
    EXPECT_EQ(mapped("peepdefs.dat"), under_root("data/PeepDefs.DAT"));
    EXPECT_EQ(mapped("..\\sound"), under_root("Sound"));
    EXPECT_EQ(mapped("\\tmp"), under_root("tmp"));
    // From data the first ".." reaches the root and the second would leave it.
    EXPECT_EQ(mapped("..\\.."), "refused");

    // A missing folder and a plain file are both refused, and a refused change leaves the current
    // directory where it was.
    EXPECT_EQ(dos_change_directory("nowhere"), -1);
    EXPECT_EQ(dos_change_directory("peepdefs.dat"), -1);
    EXPECT_EQ(dos_current_directory(), "C:\\data");
    ASSERT_EQ(dos_change_directory("..\\qdata\\SAVE"), 0);
    EXPECT_EQ(dos_current_directory(), "C:\\qdata\\Save");
    ASSERT_EQ(dos_change_directory("\\"), 0);
    EXPECT_EQ(dos_change_directory(".."), -1);
    EXPECT_EQ(dos_current_directory(), "C:\\");
}

TEST_F(DosPaths, SettingTheRootGoesBackToItsTop) {
    ASSERT_EQ(dos_change_directory("data"), 0);
    // The same root is set again, so it is the call itself and not a different path that resets
    // the current directory.
    set_dos_root(dir.path().c_str());
    EXPECT_EQ(dos_current_directory(), "C:\\");
    EXPECT_EQ(dos_root(), dir.path());
}

}  // namespace
