// Whether a process still runs, as a file writer asks it of the writer that left a temporary
// file: a process of another user runs as much as one's own, though it may not be signalled.
#include "platform/process_ids.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <limits>

namespace {

constexpr uid_t kNobody = 65534;

// What host_process_running says of `id`, asked by a child process that runs as another,
// unprivileged user: 1 running, 0 not, 2 when the child could not drop to that user.
int asked_as_another_user(int64_t id) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
        _exit(host_process_running(id) ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A process of root's (this test's own, when it runs as root) seen by an unprivileged one.
TEST(ProcessIds, AProcessOfAnotherUserRuns) {
    if (geteuid() == 0) {
        const int seen = asked_as_another_user(host_process_id());
        // Root of a user namespace may have no other user to become.
        if (seen == 2) GTEST_SKIP() << "root here cannot become another user";
        EXPECT_EQ(seen, 1);
        return;
    }
    // Unprivileged already: the first process belongs to another user on most machines.
    struct stat first {};
    if (stat("/proc/1", &first) != 0 || first.st_uid == geteuid())
        GTEST_SKIP() << "no process of another user to ask about";
    EXPECT_TRUE(host_process_running(1));
}

TEST(ProcessIds, OnlyNumbersOfRunningProcessesRun) {
    EXPECT_TRUE(host_process_running(host_process_id()));
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (const int64_t id : {int64_t{child}, int64_t{0}, int64_t{-1}, int64_t{999999999},
                             int64_t{std::numeric_limits<pid_t>::max()} + 1})
        EXPECT_FALSE(host_process_running(id)) << id;
}

// A process started no later than now and no earlier than the first; a process started after
// this one (its child) no earlier than it; a number no process has, none.
TEST(ProcessIds, AProcessStartsAfterTheFirstAndBeforeItsChildren) {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const int64_t mine = host_process_start_time(host_process_id());
    const int64_t first = host_process_start_time(1);
    ASSERT_GE(mine, 0);
    ASSERT_GE(first, 0);
    EXPECT_LE(first, mine);
    EXPECT_LE(mine, now + 1);
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0) {
        char done;
        close(channel[1]);
        _exit(read(channel[0], &done, 1) < 0 ? 1 : 0);  // runs until the parent has asked
    }
    ASSERT_GT(child, 0);
    close(channel[0]);
    EXPECT_GE(host_process_start_time(child), mine);
    close(channel[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (const int64_t id : {int64_t{child}, int64_t{0}, int64_t{-1}, int64_t{999999999}})
        EXPECT_EQ(host_process_start_time(id), -1) << id;
}

}  // namespace
