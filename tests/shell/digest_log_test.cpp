// The digest log: its lines, written to a file beside the log that takes its place only when
// the log is finished.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/digest_log.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

std::string text_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DigestLogTest, WritesTurnsAndTheMissionsEndBesideTheLogUntilItCloses) {
    ScratchDir scratch;
    const std::filesystem::path log = std::filesystem::path(scratch.path()) / "run.log";
    ASSERT_TRUE(open_digest_log(log.string().c_str()));
    EXPECT_TRUE(digest_log_open());
    log_world_turn(0, 0, 0);
    log_world_turn(4210, 0x0003A2F1u, 0x5D0C19A7E3B2446Full);
    log_mission_end(1, true, 4210);
    log_mission_end(12, false, 77);
    const std::string lines =
        "turn 0 checksum 00000000 digest 0000000000000000\n"
        "turn 4210 checksum 0003A2F1 digest 5D0C19A7E3B2446F\n"
        "mission 1 won turn 4210\n"
        "mission 12 lost turn 77\n";
    // Every line is there as soon as it is logged, so a run that breaks off keeps its turns.
    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_EQ(text_of(log.string() + ".tmp"), lines);
    close_digest_log();
    EXPECT_FALSE(digest_log_open());
    EXPECT_FALSE(std::filesystem::exists(log.string() + ".tmp"));
    EXPECT_EQ(text_of(log), lines);
}

TEST(DigestLogTest, ALogThatCannotBeCreatedIsRefusedAndNothingIsLogged) {
    ScratchDir scratch;
    for (const std::string& path :
         {std::string(), (std::filesystem::path(scratch.path()) / "none" / "run.log").string()}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(open_digest_log(path.c_str()));
        EXPECT_FALSE(digest_log_open());
        log_world_turn(1, 2, 3);  // quietly nothing
        log_mission_end(1, true, 1);
        close_digest_log();
    }
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

}  // namespace
