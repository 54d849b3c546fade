// The game in a real window on an X display (Xvfb), its pointer moved as the desktop's pointer
// moves: by absolute places, as a tablet, a touch screen, a remote desktop or a virtual
// machine's pointer report them (xdotool's moves to a point), and by relative motion, as a
// mouse reports it. The game's pointer is found in the window's picture by its arrow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_sprites.h"
#include "tests/fixtures/program_bounds.h"
#include "tests/fixtures/scratch_dir.h"

#ifdef GAME_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A busy machine stretches the wall clock as it likes, so the waits for what a program shows are
// bounded by what that program spends: a game in a window spends about a fifth of a core on its
// 20 frames a second on an idle machine (Xvfb and the window manager far less), and the bounds
// below are many times what the waited-for change takes there.
constexpr double kStartSeconds = 12;    // a program's start, its window and first picture
constexpr double kMoveSeconds = 2;      // the pointer's move, the focus's change
constexpr double kSettleSeconds = 0.2;  // what the game does with an event, before a look
constexpr double kEndSeconds = 2;       // a program's end once what it runs on has gone
constexpr auto kPoll = std::chrono::milliseconds(50);

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool command_exists(const std::string& name) {
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

using fixtures::processor_seconds;
using fixtures::ProgressBound;

// A program started in the background by the shell as the test's own child, so that its exit
// status can be read; ended when the object goes.
class Background {
  public:
    explicit Background(const std::string& command) {
        const char* words[] = {"sh", "-c", command.c_str(), nullptr};
        if (posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(words),
                        environ) != 0)
            pid_ = 0;
    }
    ~Background() { stop(); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    // The process the command became (its shell's, for a command that is no `exec`).
    pid_t pid() const { return pid_; }
    // How it ended (a wait status), once it has.
    std::optional<int> ended() {
        if (status_ || pid_ <= 0) return status_;
        // A program whose first thread has ended shows as ended while its other threads are
        // still being taken down: it is waited for until they are.
        const int options = processor_seconds(pid_) < 0 ? 0 : WNOHANG;
        int status = 0;
        if (waitpid(pid_, &status, options) == pid_) status_ = status;
        return status_;
    }
    // Asks it to end, and ends it should it not.
    void stop() {
        if (pid_ <= 0 || ended()) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 100 && !ended(); ++i) std::this_thread::sleep_for(kPoll);
        if (ended()) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = status;
    }

  private:
    pid_t pid_ = 0;
    std::optional<int> status_;
};

#ifdef GAME_TEST_X11

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

// Where the pointer's arrow has its tip in the picture: the place where every rim cell of the
// arrow has one colour and every inside cell another.
std::optional<Point> arrow_tip(const Picture& p) {
    const std::vector<std::string>& arrow = fixtures::demo_pointer_arrow();
    const int rows = static_cast<int>(arrow.size());
    for (int y = 0; y + rows <= p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const Rgb rim = p.at(x, y);
            std::optional<Rgb> inside;
            bool fits = true;
            for (int r = 0; r < rows && fits; ++r) {
                for (int c = 0; c < static_cast<int>(arrow[r].size()) && fits; ++c) {
                    const char cell = arrow[r][c];
                    if (cell == ' ') continue;
                    if (x + c >= p.width) {
                        fits = false;
                        break;
                    }
                    const Rgb seen = p.at(x + c, y + r);
                    if (cell == '0') {
                        fits = seen == rim;
                    } else {
                        if (!inside) inside = seen;
                        fits = seen == *inside && !(seen == rim);
                    }
                }
            }
            if (fits && inside) return Point{x, y};
        }
    }
    return std::nullopt;
}

// An X display of its own, and the game's window on it.
class Display {
  public:
    explicit Display(int number) : name_(":" + std::to_string(number)) {
        // A window looked at may go meanwhile (a window manager makes and drops windows of its
        // own, and takes the game's into a frame): the call that fails says so by its result,
        // where Xlib would otherwise end the test's process.
        XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
        display_ = XOpenDisplay(name_.c_str());
    }
    ~Display() {
        if (display_) XCloseDisplay(display_);
    }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool open() const { return display_ != nullptr; }
    const std::string& name() const { return name_; }

    Picture window_picture(unsigned long window) const {
        Picture p;
        XWindowAttributes a;
        if (window == 0 || !XGetWindowAttributes(display_, window, &a)) return p;
        XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(a.width),
                                  static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
        if (!image) return p;
        p.width = a.width;
        p.height = a.height;
        p.pixels.reserve(static_cast<size_t>(a.width) * a.height);
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const unsigned long v = XGetPixel(image, x, y);
                p.pixels.push_back({static_cast<uint8_t>((v & image->red_mask) >> 16),
                                    static_cast<uint8_t>((v & image->green_mask) >> 8),
                                    static_cast<uint8_t>(v & image->blue_mask)});
            }
        XDestroyImage(image);
        return p;
    }

    // A window of another program beside the game's, which can take the focus from it.
    unsigned long open_other_window() const {
        const Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 120, 90,
                                             0, 0, 0xFFFFFF);
        XStoreName(display_, w, "Another program");
        XMapWindow(display_, w);
        XSync(display_, False);
        return w;
    }

    // Waits until no window holds the desktop's pointer: one that loses the focus lets it go a
    // little later, and until then a move away from it is kept to its edge. Whether it came
    // free within the bound.
    bool wait_until_pointer_free(const ProgressBound& bound) const {
        while (!bound.over()) {
            const int result = XGrabPointer(display_, DefaultRootWindow(display_), False, 0,
                                            GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
            if (result == GrabSuccess) {
                XUngrabPointer(display_, CurrentTime);
                XSync(display_, False);
                return true;
            }
            std::this_thread::sleep_for(kPoll);
        }
        return false;
    }

    // Whether a window manager runs on the display and has started up. One names its check
    // window on the root as soon as it has taken the display, before it has started up; it
    // shows a window asked to show only once it has. Openbox leaves a request that comes before
    // unanswered until some later event reaches it, so each look asks again: a window manager
    // takes a repeated request for a window it shows as nothing.
    bool window_manager_started() {
        if (!window_manager_running()) return false;
        if (probe_ == 0)
            probe_ =
                XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(display_, probe_);
        XSync(display_, False);
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, probe_, &a) || a.map_state == IsUnmapped) return false;
        XDestroyWindow(display_, probe_);
        XSync(display_, False);
        probe_ = 0;
        return true;
    }

    // Where the desktop's pointer stands, in the window's coordinates.
    Point desktop_pointer(unsigned long window) const {
        Window root = 0, child = 0;
        int root_x = 0, root_y = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(display_, window, &root, &child, &root_x, &root_y, &x, &y, &mask);
        return {x, y};
    }

  private:
    // Whether a window manager has taken the display: one names its check window on the root.
    bool window_manager_running() const {
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        const int result =
            XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False,
                               AnyPropertyType, &type, &format, &items, &left, &data);
        if (data) XFree(data);
        return result == Success && type != None && items == 1;
    }

    std::string name_;
    ::Display* display_ = nullptr;
    // The window that finds whether a window manager has started up, while it is looked for.
    Window probe_ = 0;
};

// A window manager of the test's own, on a connection and a thread of its own, that leaves every
// request to show a window unanswered until the test lets it take them, and then takes those
// that come after: as openbox does with one that comes while it starts up, which it leaves
// unanswered until some later event reaches it.
class HoldingWindowManager {
  public:
    explicit HoldingWindowManager(const std::string& display_name)
        : display_(XOpenDisplay(display_name.c_str())) {
        if (!display_) return;
        XSelectInput(display_, DefaultRootWindow(display_),
                     SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(display_, False);
        thread_ = std::thread([this] { run(); });
    }
    ~HoldingWindowManager() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (display_) XCloseDisplay(display_);
    }
    HoldingWindowManager(const HoldingWindowManager&) = delete;
    HoldingWindowManager& operator=(const HoldingWindowManager&) = delete;

    bool running() const { return display_ != nullptr; }
    // How many requests to show a window have come.
    int requests() const { return requests_; }
    // The windows asked to be shown, each once, in the order of their first request.
    std::vector<unsigned long> windows_asked() const {
        const std::lock_guard<std::mutex> lock(asked_lock_);
        return asked_;
    }
    void take_requests() { taking_ = true; }

  private:
    void run() {
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        while (!stop_) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                handle(event);
            }
            poll(&connection, 1, 20);
        }
    }
    void handle(const XEvent& event) {
        if (event.type == MapRequest) {
            note_asked(event.xmaprequest.window);
            ++requests_;
            if (taking_) XMapWindow(display_, event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            const XConfigureRequestEvent& asked = event.xconfigurerequest;
            XWindowChanges changes{
                asked.x,     asked.y,     asked.width, asked.height, asked.border_width,
                asked.above, asked.detail};
            XConfigureWindow(display_, asked.window, static_cast<unsigned>(asked.value_mask),
                             &changes);
        }
        XFlush(display_);
    }

    void note_asked(Window window) {
        const std::lock_guard<std::mutex> lock(asked_lock_);
        if (std::find(asked_.begin(), asked_.end(), window) == asked_.end())
            asked_.push_back(window);
    }

    ::Display* display_;
    std::thread thread_;
    std::atomic<bool> stop_{false}, taking_{false};
    std::atomic<int> requests_{0};
    mutable std::mutex asked_lock_;
    std::vector<unsigned long> asked_;
};

class PointingDevicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!command_exists("Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed, so no X display can be started "
                            "(scripts/install_deps.sh installs it).";
        ASSERT_TRUE(command_exists("xdotool"))
            << "xdotool is not installed (scripts/install_deps.sh installs it).";
        const fs::path number_file = folder_ / "display";
        xvfb_.emplace("exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> " +
                      quoted(number_file.string()) + " > " +
                      quoted((folder_ / "xvfb.log").string()) + " 2>&1");
        int number = -1;
        for (const ProgressBound bound(xvfb_->pid(), kStartSeconds); !bound.over();) {
            std::istringstream(read_file(number_file)) >> number;
            if (number >= 0) break;
            std::this_thread::sleep_for(kPoll);
        }
        if (number < 0) GTEST_SKIP() << "Xvfb could not start: " << read_file(folder_ / "xvfb.log");
        display_.emplace(number);
        ASSERT_TRUE(display_->open()) << "display " << display_->name() << " cannot be opened";
        ASSERT_TRUE(fixtures::write_demo_data(demo()));
    }
    void TearDown() override {
        game_.reset();
        window_manager_.reset();
        display_.reset();
        xvfb_.reset();
    }

    fs::path demo() const { return folder_ / "demo"; }

    // Starts the game with `switches` (at 640 x 480 in a window of that size) and waits until
    // its pointer shows; its window, or 0.
    unsigned long start_and_wait(const std::string& switches) {
        start_game(switches);
        return shown_window();
    }

    // Starts the game on the demo data in a window of the display. The libraries a real display
    // brings (D-Bus, the X drivers) keep memory that SDL does not give back when it ends, so the
    // leak check, which would make the game's exit status fail, is left to the games run without
    // a display.
    void start_game(const std::string& switches) {
        game_.emplace(
            "cd " + quoted(demo().string()) + " && DISPLAY=" + display_->name() +
            " ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec " +
            quoted(GAME_BINARY) + " " + switches + " < /dev/null > " +
            quoted((folder_ / "game.log").string()) + " 2>&1");
    }

    // Waits until the game's window shows with the game's pointer in it; the window, or 0.
    unsigned long shown_window() const {
        const unsigned long window = game_window();
        EXPECT_NE(window, 0u) << "no window: " << read_file(folder_ / "game.log");
        if (window == 0) return 0;
        std::optional<Point> shown;
        for (const ProgressBound bound(game_->pid(), kStartSeconds); !bound.over() && !shown;) {
            shown = arrow_tip(display_->window_picture(window));
            if (!shown) std::this_thread::sleep_for(kPoll);
        }
        EXPECT_TRUE(shown.has_value())
            << "no pointer in the window: " << read_file(folder_ / "game.log");
        return shown ? window : 0;
    }

    // The game's window once it shows, or 0. Each search is brief, so that the wait keeps to its
    // bound; one also fails when a window it looks at goes meanwhile, as a window manager's own
    // windows do: it is made again.
    unsigned long game_window() const {
        unsigned long window = 0;
        for (const ProgressBound bound(game_->pid(), kStartSeconds);
             !bound.over() && window == 0;) {
            std::string found;
            if (run_xdotool("search --onlyvisible --name 'Tactical City'", found)) {
                std::istringstream(found) >> window;
            } else {
                std::this_thread::sleep_for(kPoll);
            }
        }
        return window;
    }

    // Starts openbox on the display, a window manager that gives a window the focus when it is
    // clicked, and waits until it manages the windows. Its settings are its own defaults, and
    // what it keeps goes to the test's folder.
    void start_click_to_focus_window_manager() {
        ASSERT_TRUE(command_exists("openbox"))
            << "openbox is not installed (scripts/install_deps.sh installs it).";
        const std::string own = quoted(folder_.string());
        window_manager_.emplace("DISPLAY=" + display_->name() + " XDG_CONFIG_HOME=" + own +
                                " XDG_CACHE_HOME=" + own + " XDG_DATA_HOME=" + own +
                                " exec openbox --sm-disable > " +
                                quoted((folder_ / "openbox.log").string()) + " 2>&1");
        bool started = false;
        for (const ProgressBound bound(window_manager_->pid(), kStartSeconds);
             !bound.over() && !started;) {
            started = display_->window_manager_started();
            if (!started) std::this_thread::sleep_for(kPoll);
        }
        ASSERT_TRUE(started) << "openbox did not start: " << read_file(folder_ / "openbox.log");
    }

    // Runs xdotool on the display (cut off should it hang); whether it ended well, and what it
    // printed.
    bool run_xdotool(const std::string& arguments, std::string& printed) const {
        const fs::path out = folder_ / "xdotool.txt";
        const std::string line = "DISPLAY=" + display_->name() + " timeout 60 xdotool " +
                                 arguments + " > " + quoted(out.string()) + " 2>&1";
        const bool ended_well = std::system(line.c_str()) == 0;
        printed = read_file(out);
        return ended_well;
    }
    std::string xdotool(const std::string& arguments) const {
        std::string printed;
        EXPECT_TRUE(run_xdotool(arguments, printed)) << "xdotool " << arguments << ": " << printed;
        return printed;
    }

    // Gives the focus to another program's window and waits until the game lets the desktop's
    // pointer go.
    void focus_other(const std::string& other) const {
        xdotool("windowfocus --sync " + other);
        EXPECT_TRUE(display_->wait_until_pointer_free(ProgressBound(game_->pid(), kMoveSeconds)))
            << "the game's window holds the desktop's pointer without the focus";
    }

    // Gives the game the time to take what it was sent, however slowly it runs.
    void let_the_game_run(double seconds) const {
        for (const ProgressBound bound(game_->pid(), seconds); !bound.over();)
            std::this_thread::sleep_for(kPoll);
    }

    // How the game ended (a wait status), once it has by itself.
    std::optional<int> game_end() {
        std::optional<int> status;
        for (const ProgressBound bound(game_->pid(), kEndSeconds); !status && !bound.over();) {
            status = game_->ended();
            if (!status) std::this_thread::sleep_for(kPoll);
        }
        return status ? status : game_->ended();
    }

    // Starts the game under `manager` and waits until it has asked to show its window; whether
    // it has.
    ::testing::AssertionResult start_game_asking(const HoldingWindowManager& manager) {
        start_game("-q");
        for (const ProgressBound bound(game_->pid(), kStartSeconds);
             !bound.over() && manager.requests() == 0;)
            std::this_thread::sleep_for(kPoll);
        if (manager.requests() > 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the game never asked to show its window: " << read_file(folder_ / "game.log");
    }

    // Where the game's pointer stands in the window once it has come to `wanted` (or where
    // it last stood when it does not come there in time).
    std::optional<Point> pointer_comes_to(unsigned long window, Point wanted) const {
        std::optional<Point> seen;
        for (const ProgressBound bound(game_->pid(), kMoveSeconds); !bound.over();) {
            seen = arrow_tip(display_->window_picture(window));
            if (seen == wanted) break;
            std::this_thread::sleep_for(kPoll);
        }
        return seen;
    }

    ScratchDir scratch_;
    fs::path folder_ = scratch_.path();
    std::optional<Background> xvfb_, window_manager_, game_;
    std::optional<Display> display_;
};

void expect_at(const std::optional<Point>& seen, Point wanted, const char* what) {
    ASSERT_TRUE(seen.has_value()) << what << ": the pointer is not seen";
    EXPECT_EQ(seen->x, wanted.x) << what;
    EXPECT_EQ(seen->y, wanted.y) << what;
}

// The start menu at 640 x 480 in a window of that size: the picture's pixels are the window's.
// A move to a point puts the game's pointer there, from wherever it stood; relative motion
// moves it on by as much. In a wider window the picture stands between bars: a point of the
// picture still takes the pointer to it, and a point on a bar to the picture's edge.
TEST_F(PointingDevicesTest, EveryPointingDeviceMovesTheGamesPointerUnderTheDesktops) {
    // The start menu is up once its pointer shows.
    const unsigned long window = start_and_wait("-q");
    ASSERT_NE(window, 0u);

    const std::string in_window = "mousemove --window " + std::to_string(window) + " ";
    xdotool(in_window + "100 120");
    expect_at(pointer_comes_to(window, {100, 120}), {100, 120}, "moved to 100, 120");
    xdotool(in_window + "500 300");
    expect_at(pointer_comes_to(window, {500, 300}), {500, 300}, "moved to 500, 300");
    xdotool("mousemove_relative -- -50 40");
    expect_at(pointer_comes_to(window, {450, 340}), {450, 340}, "moved by -50, 40");
    xdotool("mousemove_relative -- 7 -3");
    expect_at(pointer_comes_to(window, {457, 337}), {457, 337}, "moved by 7, -3");

    // 800 x 480: the picture from x 80 to 719, bars beside it.
    xdotool("windowsize " + std::to_string(window) + " 800 480");
    xdotool(in_window + "280 100");
    expect_at(pointer_comes_to(window, {280, 100}), {280, 100}, "moved to 280, 100 (200, 100)");
    xdotool(in_window + "20 200");
    expect_at(pointer_comes_to(window, {80, 200}), {80, 200}, "moved onto the left bar");
    xdotool("mousemove_relative -- 100 0");
    expect_at(pointer_comes_to(window, {120, 200}), {120, 200}, "moved by 100, 0 off the bar");
}

// A mission at 640 x 480 in a window of that size. Once another program has the focus the
// window lets the desktop's pointer go: the pointer leaving the window for that program does not
// take the game's pointer along to the window's edge, where the mission would scroll its camera
// while the player is elsewhere.
TEST_F(PointingDevicesTest, ThePointerLeavingAWindowWithoutTheFocusStaysOffTheEdge) {
    const unsigned long window = start_and_wait("-m1 -h");
    ASSERT_NE(window, 0u);
    xdotool("mousemove --window " + std::to_string(window) + " 320 240");
    expect_at(pointer_comes_to(window, {320, 240}), {320, 240}, "moved to 320, 240");

    focus_other(std::to_string(display_->open_other_window()));
    // The game's window stands in the middle of the 1024 x 768 screen: this is right of it.
    xdotool("mousemove 1000 400");
    let_the_game_run(kSettleSeconds);
    const std::optional<Point> after = arrow_tip(display_->window_picture(window));
    ASSERT_TRUE(after.has_value()) << "the game's pointer went to the window's edge";
    EXPECT_LT(after->x, 637) << "the game's pointer is where the mission scrolls its camera";
}

// With the focus, the game's window holds the desktop's pointer only while a mission plays
// (where the screen's edge scrolls the view): on the menus the pointer can leave it for the
// window's close button or another program.
TEST_F(PointingDevicesTest, TheMenusLetTheDesktopsPointerGoAndAMissionHoldsIt) {
    struct Case {
        const char* switches;
        bool held;
    };
    for (const Case c : {Case{"-q", false}, Case{"-m1 -h", true}}) {
        SCOPED_TRACE(c.switches);
        const unsigned long window = start_and_wait(c.switches);
        ASSERT_NE(window, 0u);
        xdotool("windowfocus --sync " + std::to_string(window));
        xdotool("mousemove --window " + std::to_string(window) + " 320 240");
        ASSERT_TRUE(pointer_comes_to(window, {320, 240}).has_value());
        EXPECT_EQ(
            display_->wait_until_pointer_free(ProgressBound(game_->pid(), 2 * kSettleSeconds)),
            !c.held);
        game_.reset();
    }
}

// Another program has the focus while the desktop's pointer crosses the game's window: the
// game's pointer stays. The focus coming back with the desktop's pointer over the window takes
// the game's pointer to it, where the player sees it; coming back with it elsewhere leaves the
// game's pointer where the player left it (not at the edge the window brings the pointer in
// at), and puts the desktop's over it, so that motion goes on from there.
TEST_F(PointingDevicesTest, TheFocusComingBackTakesTheDesktopsPointerAfresh) {
    const unsigned long window = start_and_wait("-m1 -h");
    ASSERT_NE(window, 0u);
    const std::string game = std::to_string(window);
    xdotool("mousemove --window " + game + " 320 240");
    expect_at(pointer_comes_to(window, {320, 240}), {320, 240}, "moved to 320, 240");

    const std::string other = std::to_string(display_->open_other_window());
    focus_other(other);
    xdotool("mousemove --window " + game + " 100 120");
    let_the_game_run(kSettleSeconds);
    expect_at(arrow_tip(display_->window_picture(window)), {320, 240},
              "the desktop's pointer crossed the window of a program without the focus");
    xdotool("windowfocus --sync " + game);
    expect_at(pointer_comes_to(window, {100, 120}), {100, 120}, "the focus back over 100, 120");

    focus_other(other);
    xdotool("mousemove 1000 700");
    xdotool("windowfocus --sync " + game);
    let_the_game_run(kSettleSeconds);
    expect_at(arrow_tip(display_->window_picture(window)), {100, 120},
              "the focus back with the desktop's pointer elsewhere");
    const Point desktop = display_->desktop_pointer(window);
    EXPECT_EQ(desktop, (Point{100, 120}))
        << "the desktop's pointer is at " << desktop.x << ", " << desktop.y;
    xdotool("mousemove_relative -- 30 20");
    expect_at(pointer_comes_to(window, {130, 140}), {130, 140}, "moved by 30, 20");
}

// Where the game places its pointer itself (a change of screen mode centres it) while another
// program has the focus, the desktop's pointer, the player's in that program, stays where it is
// even over the game's window.
TEST_F(PointingDevicesTest, AGamesPlacementLeavesAnotherProgramsPointerAlone) {
    const unsigned long window = start_and_wait("-m1 -h");
    ASSERT_NE(window, 0u);
    const std::string game = std::to_string(window);
    xdotool("mousemove --window " + game + " 100 120");
    expect_at(pointer_comes_to(window, {100, 120}), {100, 120}, "moved to 100, 120");

    focus_other(std::to_string(display_->open_other_window()));
    xdotool("mousemove --window " + game + " 500 400");
    // The mode key twice, sent to the game's window: to the small screen and back, the game's
    // pointer in the middle.
    xdotool("key --window " + game + " F8");
    let_the_game_run(2 * kSettleSeconds);
    xdotool("key --window " + game + " F8");
    expect_at(pointer_comes_to(window, {320, 240}), {320, 240}, "centred by the mode's change");
    const Point desktop = display_->desktop_pointer(window);
    EXPECT_EQ(desktop, (Point{500, 400}))
        << "the desktop's pointer is at " << desktop.x << ", " << desktop.y;
}

// A part of the window's picture.
struct Area {
    int x, y, width, height;
};

std::vector<Rgb> pixels_of(const Picture& picture, Area area) {
    std::vector<Rgb> pixels;
    for (int y = area.y; y < area.y + area.height && y < picture.height; ++y)
        for (int x = area.x; x < area.x + area.width && x < picture.width; ++x)
            pixels.push_back(picture.at(x, y));
    return pixels;
}

// Under a window manager that gives a window the focus when it is clicked, the click that brings
// the focus to the game's window is the player's click as well: NEW GAME on the start menu opens
// the name page at once, as it does with the focus already there, not at a second click.
TEST_F(PointingDevicesTest, TheClickThatBringsTheFocusActs) {
    constexpr double kMenuUpSeconds = 2.0;
    start_click_to_focus_window_manager();
    const unsigned long window = start_and_wait("-q");
    ASSERT_NE(window, 0u);
    const std::string other = std::to_string(display_->open_other_window());
    xdotool("windowmove " + other + " 0 0");
    xdotool("windowactivate --sync " + other);
    // The name page's name box stands where the start menu shows only its background, which
    // stays as it is until a page comes (the game's pointer, in the middle until the focus
    // comes, stands below it).
    constexpr Area kNamePage{160, 100, 320, 60};
    std::vector<Rgb> menu;
    for (const ProgressBound bound(game_->pid(), kStartSeconds); !bound.over();) {
        std::vector<Rgb> seen = pixels_of(display_->window_picture(window), kNamePage);
        if (!seen.empty() && seen == menu) break;
        menu = std::move(seen);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ASSERT_FALSE(menu.empty());

    // The start menu takes clicks only once it has come up whole, a little after its picture
    // shows: the click comes later, as a player's would.
    let_the_game_run(kMenuUpSeconds);
    xdotool("mousemove --window " + std::to_string(window) + " 319 307");  // on NEW GAME
    xdotool("click 1");
    bool name_page = false;
    for (const ProgressBound bound(game_->pid(), kStartSeconds); !bound.over() && !name_page;) {
        name_page = pixels_of(display_->window_picture(window), kNamePage) != menu;
        if (!name_page) std::this_thread::sleep_for(kPoll);
    }
    EXPECT_TRUE(name_page) << "the click that brought the focus was lost";
}

// With the pace lifted (GAME_UNPACED) a game in a window keeps the game's own clock, as a game
// without a display does: the demo mission played by the player's clicks and keys of a script,
// after the title picture, makes the same world turn by turn in a window as without one.
TEST_F(PointingDevicesTest, AnUnpacedGameInAWindowMakesTheWorldOfOneWithoutADisplay) {
    const std::string script = std::string(INPUT_SCRIPTS) + "/lose_first_mission.txt";
    const auto play = [&](const std::string& video, const std::string& display) {
        const fs::path folder = folder_ / video;
        EXPECT_TRUE(fixtures::write_demo_data(folder));
        const fs::path log = folder_ / (video + ".log"), out = folder_ / (video + ".out");
        const std::string line =
            "cd " + quoted(folder.string()) + " && " + display + " SDL_VIDEODRIVER=" + video +
            " SDL_AUDIODRIVER=dummy GAME_UNPACED=1 GAME_INPUT_SCRIPT=" + quoted(script) +
            " GAME_DIGEST_LOG=" + quoted(log.string()) + " " + fixtures::game_program_bounds(600) +
            quoted(GAME_BINARY) + " -m1 -h < /dev/null > " + quoted(out.string()) + " 2>&1";
        EXPECT_EQ(std::system(line.c_str()), 0) << video << ": " << read_file(out);
        std::vector<std::string> lines;
        std::istringstream text(read_file(log));
        for (std::string l; std::getline(text, l);) lines.push_back(l);
        return lines;
    };
    // The libraries a real display brings (D-Bus, the X drivers) keep memory that SDL does not
    // give back when it ends: the game's own is checked in the run without a display.
    const std::vector<std::string> shown =
        play("x11", "DISPLAY=" + display_->name() + " ASAN_OPTIONS=detect_leaks=0");
    const std::vector<std::string> unseen = play("dummy", "env -u DISPLAY");
    ASSERT_FALSE(unseen.empty());
    const size_t common = std::min(shown.size(), unseen.size());
    size_t first = 0;
    while (first < common && shown[first] == unseen[first]) ++first;
    EXPECT_EQ(first, unseen.size())
        << "the runs part at line " << first + 1 << ": in a window \""
        << (first < shown.size() ? shown[first] : "(the end)") << "\", without a display \""
        << (first < unseen.size() ? unseen[first] : "(the end)") << "\"";
    EXPECT_EQ(shown.size(), unseen.size());
}

// The X display going away under the game (its server ends, the session closes, a forwarded
// display drops) ends the game by itself, promptly: it says that its display was lost, and ends
// with a failure's status. Left to Xlib, it ended through a teardown that closed its window on the
// dead connection and waited there for ever, spinning.
TEST_F(PointingDevicesTest, AGameWhoseDisplayGoesAwayEndsAndSaysSo) {
    ASSERT_NE(start_and_wait("-q"), 0u);
    const std::string name = display_->name();
    // The test's own connection goes first: Xlib would end the test's process too.
    display_.reset();
    xvfb_->stop();
    const std::optional<int> status = game_end();
    const std::string log = read_file(folder_ / "game.log");
    ASSERT_TRUE(status.has_value()) << "the game runs on without its display: " << log;
    ASSERT_TRUE(WIFEXITED(*status))
        << "the game ended by signal " << WTERMSIG(*status) << ": " << log;
    EXPECT_NE(WEXITSTATUS(*status), 0) << log;
    EXPECT_THAT(log, ::testing::HasSubstr("the X display " + name + " was lost"));
}

// A window manager can leave the game's request to show its window unanswered: openbox does so
// with one that comes while it starts up, as when a session starts it and the game together,
// until some later event reaches it. The game asks again, and goes on meanwhile: its window
// shows once the window manager takes a request, whether at once or only after the game has
// run on a while without it. The window asked for is the one that shows the picture: one shown
// and then replaced (as SDL does to a window its OpenGL renderer cannot draw in) leaves the
// desktop a window that goes, and a new one to show.
TEST_F(PointingDevicesTest, AWindowWhoseRequestToShowGoesUnansweredShowsOnceOneIsTaken) {
    for (const double alone : {0.0, 0.2}) {
        SCOPED_TRACE("the game ran " + std::to_string(alone) + " s without its window");
        HoldingWindowManager manager(display_->name());
        ASSERT_TRUE(manager.running());
        ASSERT_TRUE(start_game_asking(manager));
        let_the_game_run(alone);
        manager.take_requests();
        const unsigned long window = shown_window();
        EXPECT_NE(window, 0u);
        EXPECT_THAT(manager.windows_asked(), ::testing::ElementsAre(window))
            << "the game asked to show another window than the one it shows";
        game_.reset();
    }
}

// A window manager that never shows the game's window does not hold the game: asked to end (as
// an interrupt from its terminal or the session's end asks), it ends.
TEST_F(PointingDevicesTest, AGameWhoseWindowNeverShowsEndsWhenAsked) {
    HoldingWindowManager manager(display_->name());
    ASSERT_TRUE(manager.running());
    ASSERT_TRUE(start_game_asking(manager));
    kill(game_->pid(), SIGTERM);
    const std::optional<int> status = game_end();
    const std::string log = read_file(folder_ / "game.log");
    ASSERT_TRUE(status.has_value()) << "the game runs on, asked to end: " << log;
    ASSERT_TRUE(WIFEXITED(*status))
        << "the game ended by signal " << WTERMSIG(*status) << ": " << log;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << log;
}

#else

TEST(PointingDevicesTest, EveryPointingDeviceMovesTheGamesPointerUnderTheDesktops) {
    GTEST_SKIP() << "built without the X11 library (libx11-dev), so the game's window on an X "
                    "display cannot be looked at";
}

#endif

}  // namespace
