#include "tools/glossa/whole_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/fixtures/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> entries(const ScratchDir& dir) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(WholeFile, ReplacesTheOldFileCompletelyAndLeavesNothingElse) {
    ScratchDir dir;
    dir.write("config.ini", std::string(600, 'x'));
    // What a run cut short left behind is not carried into the new file.
    dir.write("config.ini.tmp", std::string("half of an old"));
    std::string reason;
    ASSERT_TRUE(replace_whole_file(dir.host("config.ini").c_str(), "A=\"1\"\r\n", &reason))
        << reason;
    EXPECT_EQ(dir.read_text("config.ini"), "A=\"1\"\r\n");
    EXPECT_EQ(entries(dir), std::set<std::string>{"config.ini"});
}

TEST(WholeFile, AFailedWriteKeepsWhatWasThere) {
    ScratchDir dir;
    std::string reason;
    // No folder to write in.
    EXPECT_FALSE(replace_whole_file(dir.host("missing/config.ini").c_str(), "A", &reason));
    EXPECT_EQ(reason, "No such file or directory");

    // The new bytes are written whole but cannot take the place of a folder of that name.
    dir.write("config.ini/kept.txt", std::string("kept"));
    reason.clear();
    EXPECT_FALSE(replace_whole_file(dir.host("config.ini").c_str(), "A", &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(dir.read_text("config.ini/kept.txt"), "kept");
    EXPECT_EQ(entries(dir), std::set<std::string>{"config.ini"});
}

}  // namespace
