// processor_time_limit: runs a test and ends it once the processor time that it and every
// program it started have spent passes the test's limit.
//
//   processor_time_limit COMMAND [ARGUMENTS...]
//
// The limit, in seconds, is GAME_TEST_PROCESSOR_SECONDS; without it (or with 0) the command only
// runs (CTest runs the test programs through this one to list their tests too). With
// GAME_TEST_PROCESSOR_REPORT=FILE, a line for each test, one ended at its limit too, gives the
// processor time its tree spent and its command, added to FILE, for setting the limits.
//
// A test's limit is there to catch a test caught in a loop, which burns processor time. A wall
// clock would also fail a test that a busy machine only slows down, and counting the test's own
// process alone would miss a loop in a game program it started: so the limit counts the whole
// tree of processes, those still running and those that have ended. The command's exit status is
// this program's; a limit reached gives 125 and says so, with the processes that spent the most.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLimitReachedStatus = 125;
// Reading every process of the machine costs about a hundredth of a core at this pace.
constexpr int kLookEverySeconds = 1;

struct Process {
    pid_t parent = 0;
    double seconds = 0;  // its own processor time and that of its children it has waited for
    std::string name;
};

double clock_ticks_per_second() {
    static const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return ticks;
}

// Every process of the machine, from /proc. One that ends while it is read is left out: what
// it spent is counted once its parent waits for it.
std::map<pid_t, Process> all_processes() {
    std::map<pid_t, Process> processes;
    DIR* proc = opendir("/proc");
    if (!proc) return processes;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string text;
        if (!std::getline(stat, text)) continue;
        // The name stands in brackets and may hold blanks and brackets itself.
        const size_t open = text.find('('), close = text.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        std::vector<std::string> values;
        while (fields >> field) values.push_back(field);
        // From the state on: state 0, parent 1, ..., utime 11, stime 12, cutime 13, cstime 14.
        if (values.size() < 15) continue;
        Process p;
        p.parent = static_cast<pid_t>(std::atol(values[1].c_str()));
        p.seconds = (std::atof(values[11].c_str()) + std::atof(values[12].c_str()) +
                     std::atof(values[13].c_str()) + std::atof(values[14].c_str())) /
                    clock_ticks_per_second();
        p.name = text.substr(open + 1, close - open - 1);
        processes[static_cast<pid_t>(pid)] = p;
    }
    closedir(proc);
    return processes;
}

// The processes below `root` (not `root` itself).
std::vector<pid_t> descendants_of(pid_t root, const std::map<pid_t, Process>& processes) {
    std::multimap<pid_t, pid_t> children;
    for (const auto& [pid, p] : processes) children.emplace(p.parent, pid);
    std::vector<pid_t> found;
    std::vector<pid_t> to_visit{root};
    while (!to_visit.empty()) {
        const pid_t at = to_visit.back();
        to_visit.pop_back();
        const auto [first, last] = children.equal_range(at);
        for (auto it = first; it != last; ++it) {
            found.push_back(it->second);
            to_visit.push_back(it->second);
        }
    }
    return found;
}

// What the processes this one has waited for spent (those that ended below it, as every
// orphan of the tree comes to this one to be waited for).
double waited_for_seconds() {
    rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double spent_by(const std::map<pid_t, Process>& processes, const std::vector<pid_t>& tree) {
    double spent = waited_for_seconds();
    for (pid_t pid : tree) spent += processes.at(pid).seconds;
    return spent;
}

double spent_by_tree() {
    const std::map<pid_t, Process> processes = all_processes();
    return spent_by(processes, descendants_of(getpid(), processes));
}

void add_to_report(const char* report, double spent, int argc, char** argv) {
    std::string line = std::to_string(spent);
    for (int i = 0; i < argc; ++i) line += std::string(" ") + argv[i];
    line += "\n";
    // One write of the whole line, so that tests ending together do not mix their lines.
    if (FILE* file = std::fopen(report, "a")) {
        std::setvbuf(file, nullptr, _IOFBF, line.size() + 1);
        std::fputs(line.c_str(), file);
        std::fclose(file);
    }
}

void kill_tree(const std::vector<pid_t>& tree) {
    for (pid_t pid : tree) kill(pid, SIGKILL);
}

// Waits for every process that has ended below this one; whether the command itself ended,
// and then its status.
bool reap(pid_t command, int& command_status) {
    bool ended = false;
    for (;;) {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid <= 0) return ended;
        if (pid == command) {
            ended = true;
            command_status = status;
        }
    }
}

int exit_status_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

void report_limit_reached(double limit, double spent, const std::map<pid_t, Process>& processes,
                          const std::vector<pid_t>& tree) {
    std::fprintf(stderr,
                 "processor_time_limit: the test and the programs it started spent %.1f s of "
                 "processor time, past its limit of %.0f s: ended as caught in a loop.\n",
                 spent, limit);
    std::vector<pid_t> busiest = tree;
    std::sort(busiest.begin(), busiest.end(),
              [&](pid_t a, pid_t b) { return processes.at(a).seconds > processes.at(b).seconds; });
    busiest.resize(std::min<size_t>(busiest.size(), 3));
    for (pid_t pid : busiest)
        std::fprintf(stderr, "processor_time_limit:   process %d (%s) spent %.1f s\n",
                     static_cast<int>(pid), processes.at(pid).name.c_str(),
                     processes.at(pid).seconds);
}

volatile sig_atomic_t stop_signal = 0;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: processor_time_limit COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    const char* limit_text = std::getenv("GAME_TEST_PROCESSOR_SECONDS");
    const double limit = limit_text ? std::atof(limit_text) : 0;
    // Orphans of the tree (a program a test left running in the background, whose shell ended)
    // come here, so that what they spend is still counted and they end with the test.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // CTest ends this program at its wall-clock bound: the tree goes with it.
    struct sigaction on_stop = {};
    on_stop.sa_handler = [](int signal) { stop_signal = signal; };
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &on_stop, nullptr);

    // SIGCHLD is held, to be waited for.
    sigset_t child_ended;
    sigemptyset(&child_ended);
    sigaddset(&child_ended, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child_ended, nullptr);

    const pid_t command = fork();
    if (command < 0) {
        std::fprintf(stderr, "processor_time_limit: cannot start %s: %s\n", argv[1],
                     std::strerror(errno));
        return 2;
    }
    if (command == 0) {
        sigprocmask(SIG_UNBLOCK, &child_ended, nullptr);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "processor_time_limit: cannot run %s: %s\n", argv[1],
                     std::strerror(errno));
        _exit(127);
    }
    int command_status = 0;
    for (;;) {
        if (reap(command, command_status)) break;
        const std::map<pid_t, Process> processes = all_processes();
        const std::vector<pid_t> tree = descendants_of(getpid(), processes);
        if (stop_signal) {
            kill_tree(tree);
            signal(stop_signal, SIG_DFL);
            raise(stop_signal);
            return 1;
        }
        const double spent = spent_by(processes, tree);
        if (limit > 0 && spent > limit) {
            report_limit_reached(limit, spent, processes, tree);
            kill_tree(tree);
            while (waitpid(-1, nullptr, 0) > 0) {
            }
            if (const char* report = std::getenv("GAME_TEST_PROCESSOR_REPORT"))
                add_to_report(report, spent, argc - 1, argv + 1);
            return kLimitReachedStatus;
        }
        // Until a process of the tree ends (so that a short test ends as soon as it ends) or the
        // next look is due.
        const timespec look_again = {kLookEverySeconds, 0};
        sigtimedwait(&child_ended, nullptr, &look_again);
    }
    if (const char* report = std::getenv("GAME_TEST_PROCESSOR_REPORT"))
        add_to_report(report, spent_by_tree(), argc - 1, argv + 1);
    // What the test left running ends with it, so that it holds up neither CTest (which waits
    // for the output it could still write) nor the tests after it.
    kill_tree(descendants_of(getpid(), all_processes()));
    while (waitpid(-1, nullptr, 0) > 0) {
    }
    return exit_status_of(command_status);
}
