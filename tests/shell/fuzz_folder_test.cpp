// The game folder of the fuzz targets that read files: a folder or a file it cannot make stops
// the target with the system's reason, and leaves no folder behind.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "platform/dos_paths.h"
#include "tests/fixtures/fuzz_inputs.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

class FuzzFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { previous_root_ = dos_root(); }
    void TearDown() override { set_dos_root(previous_root_.c_str()); }
    bool base_is_empty() const { return std::filesystem::is_empty(base_.path()); }

    ScratchDir base_;
    std::string previous_root_;
};

TEST_F(FuzzFolderTest, IsTheGameFolderWhileItLastsAndGoesWithIt) {
    std::string made;
    {
        fixtures::FuzzFolder folder(base_.path());
        made = folder.path();
        EXPECT_EQ(dos_root(), made);
        folder.write("data/a.dat", fixtures::Bytes{1, 2, 3});
        folder.write("sound/DIG.INI", std::string("driver = HOST.DIG\n"));
        EXPECT_EQ(read_file_bytes(made + "/data/a.dat"), (std::vector<uint8_t>{1, 2, 3}));
    }
    EXPECT_FALSE(std::filesystem::exists(made));
}

// A folder that cannot be made (a file in the way) is named with why.
TEST_F(FuzzFolderTest, AFolderThatCannotBeMadeIsNamedWithWhy) {
    base_.write("file", std::string("in the way"));
    EXPECT_DEATH(fixtures::FuzzFolder folder(base_.host("file")),
                 "fuzz target set-up failed: the folder [^ ]+/file/fuzz-[0-9]+ cannot be made "
                 "\\(Not a directory\\)");
}

// A file that cannot be written whole (no file may grow past a kilobyte, as on a full disk) is
// named with why, and the folder is taken away before the target stops.
TEST_F(FuzzFolderTest, AFileThatCannotBeWrittenIsNamedAndTheFolderGoes) {
    const auto write_on_a_full_disk = [this] {
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
        const rlimit kilobyte = {1024, 1024};
        setrlimit(RLIMIT_FSIZE, &kilobyte);
        fixtures::FuzzFolder folder(base_.path());
        folder.write("sound/sound.dat", fixtures::Bytes(4096, 7));
    };
    EXPECT_DEATH(write_on_a_full_disk(),
                 "fuzz target set-up failed: the file [^ ]+/fuzz-[0-9]+/sound/sound.dat cannot be "
                 "written \\(File too large\\)");
    EXPECT_TRUE(base_is_empty());
}

}  // namespace
