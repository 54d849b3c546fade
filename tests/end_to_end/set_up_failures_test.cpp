// The harness's own set-up on a folder it cannot write in: the demo data name the folder with
// the true cause, and a fuzz target whose seed corpus cannot be written stops with the reason.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/fuzz_seeds.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The kernel's /sys is a folder nobody may make anything in, whatever their privileges.
TEST(DemoDataSetUp, AFolderThatCannotBeMadeIsNamedWithWhy) {
    const fs::path folder = "/sys/demo-data-" + std::to_string(std::random_device{}());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(fixtures::write_demo_data(folder));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string named = "demo data: cannot make the folder " + folder.string() + ": ";
    EXPECT_EQ(said.rfind(named, 0), 0u) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_FALSE(fs::exists(folder));
}

class FuzzSeeds : public ::testing::Test {
  protected:
    // The arguments of a fuzz target given the corpus folder.
    std::vector<char*> arguments() {
        corpus_text_ = corpus_.string();
        return {program_.data(), corpus_text_.data()};
    }

    // In the dying child only: the corpus made read-only and, for privileges that write
    // whatever the permissions say, no file let grow past a few hundred bytes (room for the
    // report that the test reads, not for the first seed).
    void write_where_the_seeds_cannot_be_written(std::vector<char*>& argv) {
        fs::permissions(corpus_,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small_files{kLargestFile, kLargestFile};
        setrlimit(RLIMIT_FSIZE, &small_files);
        fixtures::write_fuzz_seeds(static_cast<int>(argv.size()), argv.data(), seeds_);
    }

    static constexpr rlim_t kLargestFile = 512;

    ScratchDir scratch_;
    fs::path corpus_ = fs::path(scratch_.path()) / "corpus";
    std::string program_ = "fuzz_target", corpus_text_;
    const std::vector<std::vector<uint8_t>> seeds_ = {
        std::vector<uint8_t>(kLargestFile * 4, 7), {}, {4}};
};

TEST_F(FuzzSeeds, AnEmptyCorpusFolderGetsTheSeeds) {
    fs::create_directories(corpus_);
    std::vector<char*> argv = arguments();
    fixtures::write_fuzz_seeds(static_cast<int>(argv.size()), argv.data(), seeds_);
    for (size_t n = 0; n < seeds_.size(); ++n)
        EXPECT_EQ(read_file_bytes(corpus_ / ("seed-" + std::to_string(n))), seeds_[n]);
}

// A folder it may not write in; where privileges write whatever the permissions say, a disk
// that takes only part of the first seed (the signal the limit sends is ignored, so that the
// write itself fails).
TEST_F(FuzzSeeds, ACorpusFolderTheSeedsCannotBeWrittenInStopsTheTarget) {
    fs::create_directories(corpus_);
    std::vector<char*> argv = arguments();
    EXPECT_DEATH(write_where_the_seeds_cannot_be_written(argv),
                 "fuzz target set-up failed: the seed corpus folder .*corpus cannot be written: "
                 "seed-0 \\(");
    fs::permissions(corpus_, fs::perms::owner_all, fs::perm_options::add);
}

}  // namespace
