// The game in a real window on an X display (Xvfb), its pointer moved as the desktop's pointer
// moves: by absolute places, as a tablet, a touch screen, a remote desktop or a virtual
// machine's pointer report them (xdotool's moves to a point), and by relative motion, as a
// mouse reports it. The game's pointer is found in the window's picture by its arrow.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_sprites.h"
#include "tests/fixtures/scratch_dir.h"

#ifdef GAME_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kStartWait = std::chrono::seconds(60);  // a sanitizer build starts slowly
constexpr auto kMoveWait = std::chrono::seconds(10);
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

// A program started in the background by the shell, ended (by its process id) when the
// object goes.
class Background {
  public:
    Background(const std::string& command, const fs::path& pid_file) : pid_file_(pid_file) {
        const std::string line = "(" + command + ") & echo $! > " + quoted(pid_file.string());
        started_ = std::system(line.c_str()) == 0;
    }
    ~Background() { stop(); }
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    bool started() const { return started_; }
    void stop() {
        if (!started_) return;
        started_ = false;
        const std::string pid = read_file(pid_file_);
        if (pid.empty()) return;
        const std::string id = pid.substr(0, pid.find_first_of(" \n"));
        const std::string line = "kill " + id + " 2> /dev/null; for i in $(seq 100); do kill -0 " +
                                 id + " 2> /dev/null || break; sleep 0.05; done";
        (void)std::system(line.c_str());
    }

  private:
    fs::path pid_file_;
    bool started_ = false;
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
        if (!XGetWindowAttributes(display_, window, &a)) return p;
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
    // free in time.
    bool wait_until_pointer_free(Clock::duration within) const {
        for (const auto until = Clock::now() + within; Clock::now() < until;) {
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

    // Where the desktop's pointer stands, in the window's coordinates.
    Point desktop_pointer(unsigned long window) const {
        Window root = 0, child = 0;
        int root_x = 0, root_y = 0, x = 0, y = 0;
        unsigned mask = 0;
        XQueryPointer(display_, window, &root, &child, &root_x, &root_y, &x, &y, &mask);
        return {x, y};
    }

  private:
    std::string name_;
    ::Display* display_ = nullptr;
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
                          quoted((folder_ / "xvfb.log").string()) + " 2>&1",
                      folder_ / "xvfb.pid");
        int number = -1;
        for (const auto until = Clock::now() + kStartWait; Clock::now() < until;) {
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
        display_.reset();
        xvfb_.reset();
    }

    fs::path demo() const { return folder_ / "demo"; }

    // Starts the game with `switches` (at 640 x 480 in a window of that size) and waits until
    // its pointer shows; its window, or 0.
    unsigned long start_and_wait(const std::string& switches) {
        const unsigned long window = start_game(switches);
        EXPECT_NE(window, 0u) << read_file(folder_ / "game.log");
        std::optional<Point> shown;
        for (const auto until = Clock::now() + kStartWait; Clock::now() < until && !shown;) {
            shown = arrow_tip(display_->window_picture(window));
            if (!shown) std::this_thread::sleep_for(kPoll);
        }
        EXPECT_TRUE(shown.has_value())
            << "no pointer in the window: " << read_file(folder_ / "game.log");
        return shown ? window : 0;
    }

    // Starts the game on the demo data in a window of the display; its window.
    unsigned long start_game(const std::string& switches) {
        game_.emplace("cd " + quoted(demo().string()) + " && DISPLAY=" + display_->name() +
                          " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy exec timeout 600 " +
                          quoted(GAME_BINARY) + " " + switches + " < /dev/null > " +
                          quoted((folder_ / "game.log").string()) + " 2>&1",
                      folder_ / "game.pid");
        const std::string found = xdotool("search --sync --onlyvisible --name 'Tactical City'");
        unsigned long window = 0;
        std::istringstream(found) >> window;
        return window;
    }

    // Runs xdotool on the display (cut off should it hang); what it printed.
    std::string xdotool(const std::string& arguments) const {
        const fs::path out = folder_ / "xdotool.txt";
        const std::string line = "DISPLAY=" + display_->name() + " timeout 60 xdotool " +
                                 arguments + " > " + quoted(out.string()) + " 2>&1";
        EXPECT_EQ(std::system(line.c_str()), 0)
            << "xdotool " << arguments << ": " << read_file(out);
        return read_file(out);
    }

    // Gives the focus to another program's window and waits until the game lets the desktop's
    // pointer go.
    void focus_other(const std::string& other) const {
        xdotool("windowfocus --sync " + other);
        EXPECT_TRUE(display_->wait_until_pointer_free(kMoveWait))
            << "the game's window holds the desktop's pointer without the focus";
    }

    // Where the game's pointer stands in the window once it has come to `wanted` (or where
    // it last stood when it does not come there in time).
    std::optional<Point> pointer_comes_to(unsigned long window, Point wanted) const {
        std::optional<Point> seen;
        for (const auto until = Clock::now() + kMoveWait; Clock::now() < until;) {
            seen = arrow_tip(display_->window_picture(window));
            if (seen == wanted) break;
            std::this_thread::sleep_for(kPoll);
        }
        return seen;
    }

    ScratchDir scratch_;
    fs::path folder_ = scratch_.path();
    std::optional<Background> xvfb_, game_;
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
    std::this_thread::sleep_for(std::chrono::seconds(1));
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
        EXPECT_EQ(display_->wait_until_pointer_free(std::chrono::seconds(2)), !c.held);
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
    std::this_thread::sleep_for(std::chrono::seconds(1));
    expect_at(arrow_tip(display_->window_picture(window)), {320, 240},
              "the desktop's pointer crossed the window of a program without the focus");
    xdotool("windowfocus --sync " + game);
    expect_at(pointer_comes_to(window, {100, 120}), {100, 120}, "the focus back over 100, 120");

    focus_other(other);
    xdotool("mousemove 1000 700");
    xdotool("windowfocus --sync " + game);
    std::this_thread::sleep_for(std::chrono::seconds(1));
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
    std::this_thread::sleep_for(std::chrono::seconds(2));
    xdotool("key --window " + game + " F8");
    expect_at(pointer_comes_to(window, {320, 240}), {320, 240}, "centred by the mode's change");
    const Point desktop = display_->desktop_pointer(window);
    EXPECT_EQ(desktop, (Point{500, 400}))
        << "the desktop's pointer is at " << desktop.x << ", " << desktop.y;
}

#else

TEST(PointingDevicesTest, EveryPointingDeviceMovesTheGamesPointerUnderTheDesktops) {
    GTEST_SKIP() << "built without the X11 library (libx11-dev), so the game's window on an X "
                    "display cannot be looked at";
}

#endif

}  // namespace
