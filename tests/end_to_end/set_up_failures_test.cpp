// The harness's own set-up on a folder it cannot write in: the demo data name the folder with
// the true cause, and a fuzz target whose seed corpus cannot be written stops with the reason.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/fixtures/data_file_bytes.h"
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

    void expect_seeds_whole() const {
        for (size_t n = 0; n < seeds_.size(); ++n)
            EXPECT_EQ(read_file_bytes(corpus_ / ("seed-" + std::to_string(n))), seeds_[n]);
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(corpus_))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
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
    expect_seeds_whole();
    EXPECT_EQ(names(), (std::vector<std::string>{"seed-0", "seed-1", "seed-2"}));
}

// What a seeding cut short left (a seed the disk took in part, one still being written) is no
// corpus: the next run writes the seeds again, whole. A folder that holds an input of its own
// is a corpus in use and stays as it is.
TEST_F(FuzzSeeds, ASeedingCutShortIsDoneAgain) {
    const std::vector<uint8_t> cut(seeds_[0].begin(), seeds_[0].begin() + 100);
    const struct {
        const char* left;
        std::vector<std::string> files;
        bool seeded;
    } cases[] = {
        {"a seed in part", {"seed-0"}, true},
        {"a seed in part and one being written", {"seed-0", "seed-1.partial"}, true},
        {"an input of the fuzzer's beside them",
         {"seed-0", "3f786850e387550fdab836ed7e6dc881de23001b"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        fs::remove_all(corpus_);
        fs::create_directories(corpus_);
        for (const std::string& name : c.files)
            ASSERT_TRUE(fixtures::write_file_bytes(corpus_ / name, cut));
        std::vector<char*> argv = arguments();
        fixtures::write_fuzz_seeds(static_cast<int>(argv.size()), argv.data(), seeds_);
        if (c.seeded) {
            expect_seeds_whole();
            EXPECT_EQ(names(), (std::vector<std::string>{"seed-0", "seed-1", "seed-2"}));
        } else {
            EXPECT_EQ(read_file_bytes(corpus_ / "seed-0"), cut);
            EXPECT_EQ(names().size(), 2u);
        }
    }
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
    // Nothing that could pass for a seed is left behind.
    EXPECT_EQ(names(), std::vector<std::string>{});
}

}  // namespace
