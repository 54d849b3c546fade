/*
 * Checks the log files against a scratch folder, comparing both return codes and the exact text on
 * disk. The global error log is a thin use of the general LogFile calls: opening it picks flags
 * and a path, and log_error then adds its own "Error: " and newline. A log must be initialised
 * before it is written, and the file itself is opened by the first write, which is also when a
 * header is due.
 */
#include "shell/error_log.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "platform/dos_paths.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

class ErrorLog : public ::testing::Test {
  protected:
    void SetUp() override {
        set_dos_root(dir.path().c_str());
        // 3 April 1996, a Wednesday, 9:05:07.
        clock_fix_calendar(ClockCalendar{1996, 4, 3, 3, 9, 5, 7, 0});
    }
    // The error log is global and refuses a second open, so one left open here would fail the next
    // test that opens it.
    void TearDown() override {
        close_error_log();
        clock_clear_fixed_calendar();
    }
    ScratchDir dir;
    LogFile log{};
};

TEST_F(ErrorLog, InitRefusesBadFlagsAndLongPathsAndLeavesTheLogUnset) {
    struct Case {
        uint32_t flags;
        size_t path_length;
        int32_t result;
    };
    // Of the two lowest flag bits exactly one must be set: 0x00 has neither, 0x03 and 0x37 have
    // both. A path of 144 characters is taken and one of 145 refused.
    const Case cases[] = {
        {0x00, 8, -1}, {0x03, 8, -1},  {0x37, 8, -1},   {0x01, 8, 1},
        {0x02, 8, 1},  {0x36, 144, 1}, {0x35, 145, -1},
    };
    for (const Case& c : cases) {
        // Set beforehand, so that the refused cases show init clearing it rather than leaving it
        // alone.
        log.set_up = 1;
        EXPECT_EQ(init_log_file(&log, std::string(c.path_length, 'a').c_str(), c.flags), c.result)
            << c.flags << " " << c.path_length;
        EXPECT_EQ(log.set_up, c.result == 1 ? 1u : 0u);
    }
    LogFile unset{};
    EXPECT_EQ(write_log_file(&unset, "x"), -1);
    EXPECT_EQ(reset_log_file(&unset), -1);
    EXPECT_EQ(set_log_prefix(&unset, "x"), -1);
    EXPECT_EQ(delete_log_file(&unset), -1);
    EXPECT_EQ(suspend_log_file(&unset), -1);
    EXPECT_EQ(resume_log_file(&unset), -1);
}

TEST_F(ErrorLog, AFreshErrorLogStartsWithTheCreatedHeader) {
    EXPECT_EQ(log_error("before %d", 1), -1);
    dir.write("ERROR.LOG", "old contents\n");
    ASSERT_EQ(open_error_log(nullptr, nullptr, 1), 1);
    EXPECT_EQ(open_error_log(nullptr, nullptr, 1), -1);
    EXPECT_STREQ(error_log.path, "\\ERROR.LOG");
    EXPECT_EQ(error_log.flags, 0x35u);
    EXPECT_EQ(log_error("hello %d", 5), 1);
    // The %s inside the argument is copied as it stands, not formatted again. The message's own
    // newline comes before the one log_error adds, hence the blank line in the file.
    EXPECT_EQ(log_error("ERROR decompressing %s\n", "data/100%s.dat"), 1);
    EXPECT_EQ(dir.read_text("ERROR.LOG"),
              "LOG CREATED  @ 09:05:07  3-04-1996\n\n"
              "Error: hello 5\n"
              "Error: ERROR decompressing data/100%s.dat\n\n");
    EXPECT_EQ(close_error_log(), 1);
    EXPECT_EQ(close_error_log(), -1);
    EXPECT_EQ(log_error("after"), -1);
}

TEST_F(ErrorLog, AppendingToAnExistingLogWritesNoHeader) {
    dir.write("ERROR.LOG", "earlier\n");
    // A last argument of 0 appends, where 1 starts the file afresh.
    ASSERT_EQ(open_error_log(nullptr, nullptr, 0), 1);
    EXPECT_EQ(error_log.flags, 0x36u);
    log_error("more");
    EXPECT_EQ(dir.read_text("ERROR.LOG"), "earlier\nError: more\n");
}

TEST_F(ErrorLog, AppendingToNoFileCreatesItWithTheHeader) {
    dir.make_folder("logs");
    ASSERT_EQ(open_error_log("logs", "RUN.LOG", 0), 1);
    EXPECT_STREQ(error_log.path, "\\logs\\RUN.LOG");
    log_error("first");
    // Append mode still writes the header when the file did not exist.
    EXPECT_EQ(dir.read_text("logs/RUN.LOG"),
              "LOG CREATED  @ 09:05:07  3-04-1996\n\nError: first\n");
}

struct HeaderCase {
    uint32_t flags;
    bool existing;
    const char* expected;
};

TEST_F(ErrorLog, HeadersAndLineStamps) {
    // Headers write the day without a leading zero (3-04-1996), line stamps with one (03-04-1996).
    // LOG_HEADER_ON_APPEND gives its own header even when the file is new.
    const HeaderCase cases[] = {
        {LOG_APPEND | LOG_HEADER | LOG_HEADER_ON_APPEND, true, "old\n\nLOG APPENDED\n\nline"},
        {LOG_APPEND | LOG_HEADER_ON_APPEND, false, "\nLOG APPENDED\n\nline"},
        {LOG_OVERWRITE | LOG_HEADER | LOG_HEADER_DATE, true, "LOG CREATED   @ 3-04-1996\n\nline"},
        {LOG_OVERWRITE | LOG_HEADER | LOG_HEADER_TIME, false, "LOG CREATED  @ 09:05:07\n\nline"},
        {LOG_OVERWRITE, true, "line"},
        {LOG_APPEND | LOG_LINE_DATE | LOG_LINE_TIME, true, "old\n03-04-1996 09:05:07 line"},
        {LOG_APPEND | LOG_LINE_TIME, false, "09:05:07 line"},
    };
    for (const HeaderCase& c : cases) {
        if (c.existing) {
            dir.write("t.log", "old\n");
        } else {
            std::filesystem::remove(dir.host("t.log"));
        }
        // The same log is used for each case, so init must also forget that the previous file was
        // opened.
        ASSERT_EQ(init_log_file(&log, "t.log", c.flags), 1);
        EXPECT_EQ(write_log_file(&log, "%s", "line"), 1);
        EXPECT_EQ(dir.read_text("t.log"), c.expected) << c.flags;
    }
}

TEST_F(ErrorLog, PrefixDeleteAndSuspend) {
    ASSERT_EQ(init_log_file(&log, "p.log", LOG_OVERWRITE | LOG_HEADER), 1);
    EXPECT_EQ(set_log_prefix(&log, std::string(33, 'x').c_str()), -1);
    EXPECT_EQ(set_log_prefix(&log, "> "), 1);
    write_log_file(&log, "a %s\n", "%d");
    write_log_file(&log, "b\n");
    EXPECT_EQ(dir.read_text("p.log"), "LOG CREATED\n\n> a %d\n> b\n");

    // Deleting the file leaves the log set up: the next write creates it again, header included. A
    // second delete finds no file and fails.
    EXPECT_EQ(delete_log_file(&log), 1);
    EXPECT_FALSE(dir.exists("p.log"));
    EXPECT_EQ(delete_log_file(&log), -1);
    EXPECT_EQ(set_log_prefix(&log, nullptr), 1);
    write_log_file(&log, "c\n");
    EXPECT_EQ(dir.read_text("p.log"), "LOG CREATED\n\nc\n");

    // While suspended, a write reports success but leaves nothing in the file.
    EXPECT_EQ(suspend_log_file(&log), 1);
    EXPECT_EQ(write_log_file(&log, "hidden\n"), 1);
    EXPECT_EQ(resume_log_file(&log), 1);
    write_log_file(&log, "d\n");
    EXPECT_EQ(dir.read_text("p.log"), "LOG CREATED\n\nc\nd\n");
    EXPECT_EQ(reset_log_file(&log), 1);
    EXPECT_EQ(log.set_up, 0u);
    EXPECT_STREQ(log.path, "");
}

TEST_F(ErrorLog, AFailedOpenIsTriedAgainWithTheHeaderStillDue) {
    // Init succeeds although the folder is missing, because it does not touch the disk.
    ASSERT_EQ(init_log_file(&log, "later\\x.log", LOG_APPEND | LOG_HEADER), 1);
    EXPECT_EQ(write_log_file(&log, "lost\n"), -1);
    // Staying unopened is what makes the next write try again and still put the header first.
    EXPECT_EQ(log.opened, 0u);
    dir.make_folder("later");
    EXPECT_EQ(write_log_file(&log, "kept\n"), 1);
    EXPECT_EQ(dir.read_text("later/x.log"), "LOG CREATED\n\nkept\n");
}

TEST_F(ErrorLog, LongMessagesAreCutToTheirBuffer) {
    ASSERT_EQ(open_error_log(nullptr, "LONG.LOG", 1), 1);
    std::string message(600, 'x');
    EXPECT_EQ(log_error("%s", message.c_str()), 1);
    std::string text = dir.read_text("LONG.LOG");
    // 510 characters of the message survive, and the prefix and newline are added outside that
    // limit.
    std::string line = "Error: " + std::string(510, 'x') + "\n";
    EXPECT_EQ(text.substr(text.find("Error: ")), line);
}

TEST_F(ErrorLog, APathTooLongForTheLogIsRefused) {
    std::string folder(140, 'f');
    EXPECT_EQ(open_error_log(folder.c_str(), nullptr, 1), -1);
    EXPECT_EQ(error_log_open, 0);
}

}  // namespace
