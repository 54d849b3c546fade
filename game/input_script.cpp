/*
 * Plays a text script of key, mouse, screenshot and quit entries into the keyboard controller and
 * the mouse driver, as if a player were there. parse_input_script makes the entries, and
 * load_input_script sorts them onto their clocks and sets the hooks for held and waiting frames.
 * Each clock counts its own kind of frame and plays an entry once its count reaches the entry's
 * turn. feed_scripted_input drives the turn, front end and cue clocks, script_wait_frame the wait
 * clock. A screenshot entry only raises shots_due; the picture is saved at the next call that
 * takes shots.
 */
#include "game/input_script.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "gfx/key_codes.h"
#include "gfx/mouse_pointer.h"
#include "gfx/palette.h"
#include "gfx/screen_state.h"
#include "gfx/screenshot.h"
#include "platform/host.h"
#include "platform/keyboard_controller.h"
#include "platform/mouse_driver.h"
#include "platform/outside_cue.h"
#include "shell/frame_state.h"

namespace {

struct KeyName {
    const char* name;
    uint16_t code;
};

// Names are compared exactly, capitals included, and each is a single word, because the parser
// splits lines at spaces.
constexpr KeyName kKeyNames[] = {
    {"ESC", KEY_ESC},
    {"1", KEY_1},
    {"2", KEY_2},
    {"3", KEY_3},
    {"4", KEY_4},
    {"5", KEY_5},
    {"6", KEY_6},
    {"7", KEY_7},
    {"8", KEY_8},
    {"9", KEY_9},
    {"0", KEY_0},
    {"MINUS", KEY_MINUS},
    {"EQUALS", KEY_EQUALS},
    {"BACKSPACE", KEY_BACKSPACE},
    {"TAB", KEY_TAB},
    {"Q", KEY_Q},
    {"W", KEY_W},
    {"E", KEY_E},
    {"R", KEY_R},
    {"T", KEY_T},
    {"Y", KEY_Y},
    {"U", KEY_U},
    {"I", KEY_I},
    {"O", KEY_O},
    {"P", KEY_P},
    {"LEFT_BRACKET", KEY_LEFT_BRACKET},
    {"RIGHT_BRACKET", KEY_RIGHT_BRACKET},
    {"ENTER", KEY_ENTER},
    {"LEFT_CTRL", KEY_LEFT_CTRL},
    {"A", KEY_A},
    {"S", KEY_S},
    {"D", KEY_D},
    {"F", KEY_F},
    {"G", KEY_G},
    {"H", KEY_H},
    {"J", KEY_J},
    {"K", KEY_K},
    {"L", KEY_L},
    {"SEMICOLON", KEY_SEMICOLON},
    {"APOSTROPHE", KEY_APOSTROPHE},
    {"BACKQUOTE", KEY_BACKQUOTE},
    {"LEFT_SHIFT", KEY_LEFT_SHIFT},
    {"HASH", KEY_HASH},
    {"Z", KEY_Z},
    {"X", KEY_X},
    {"C", KEY_C},
    {"V", KEY_V},
    {"B", KEY_B},
    {"N", KEY_N},
    {"M", KEY_M},
    {"COMMA", KEY_COMMA},
    {"PERIOD", KEY_PERIOD},
    {"SLASH", KEY_SLASH},
    {"RIGHT_SHIFT", KEY_RIGHT_SHIFT},
    {"KEYPAD_STAR", KEY_KEYPAD_STAR},
    {"LEFT_ALT", KEY_LEFT_ALT},
    {"SPACE", KEY_SPACE},
    {"CAPS_LOCK", KEY_CAPS_LOCK},
    {"F1", KEY_F1},
    {"F2", KEY_F2},
    {"F3", KEY_F3},
    {"F4", KEY_F4},
    {"F5", KEY_F5},
    {"F6", KEY_F6},
    {"F7", KEY_F7},
    {"F8", KEY_F8},
    {"F9", KEY_F9},
    {"F10", KEY_F10},
    {"NUM_LOCK", KEY_NUM_LOCK},
    {"SCROLL_LOCK", KEY_SCROLL_LOCK},
    {"KEYPAD_7", KEY_KEYPAD_7},
    {"KEYPAD_8", KEY_KEYPAD_8},
    {"KEYPAD_9", KEY_KEYPAD_9},
    {"KEYPAD_MINUS", KEY_KEYPAD_MINUS},
    {"KEYPAD_4", KEY_KEYPAD_4},
    {"KEYPAD_5", KEY_KEYPAD_5},
    {"KEYPAD_6", KEY_KEYPAD_6},
    {"KEYPAD_PLUS", KEY_KEYPAD_PLUS},
    {"KEYPAD_1", KEY_KEYPAD_1},
    {"KEYPAD_2", KEY_KEYPAD_2},
    {"KEYPAD_3", KEY_KEYPAD_3},
    {"KEYPAD_0", KEY_KEYPAD_0},
    {"KEYPAD_PERIOD", KEY_KEYPAD_PERIOD},
    {"BACKSLASH", KEY_BACKSLASH},
    {"F11", KEY_F11},
    {"F12", KEY_F12},
    {"KEYPAD_ENTER", KEY_KEYPAD_ENTER},
    {"RIGHT_CTRL", KEY_RIGHT_CTRL},
    {"KEYPAD_SLASH", KEY_KEYPAD_SLASH},
    {"RIGHT_ALT", KEY_RIGHT_ALT},
    {"HOME", KEY_HOME},
    {"UP", KEY_UP},
    {"PAGE_UP", KEY_PAGE_UP},
    {"LEFT", KEY_LEFT},
    {"RIGHT", KEY_RIGHT},
    {"END", KEY_END},
    {"DOWN", KEY_DOWN},
    {"PAGE_DOWN", KEY_PAGE_DOWN},
    {"INSERT", KEY_INSERT},
    {"DELETE", KEY_DELETE},
};

// Coordinates run from 0 to 4095; this limit does not depend on the current screen mode.
constexpr int32_t kLargestScreenSide = 4096;

// The entries of one clock, in order, and the next one due.
struct TimedEntries {
    // Turns never decrease here, as the parser refuses a line that goes back; feed_clock relies on
    // it when it stops at the first entry not yet due.
    std::vector<InputScriptEntry> entries;
    size_t next = 0;
};
TimedEntries clocks[SCRIPT_CLOCKS];
uint32_t wait_frames = 0;
// Marks a clock that has not begun, which 0 cannot do because 0 is a real first frame with entries
// of its own.
constexpr uint32_t kNotStarted = UINT32_MAX;
uint32_t back_frames = kNotStarted;
uint32_t cue_frames = kNotStarted;
bool mission_shown = false;  // the last pass showed a mission, whose end starts back_frames
// A count, not a flag, because several shot entries can fall due in one feed.
int32_t shots_due = 0;
uint32_t modal_frames = 0;  // frames of loops that hold the frame loop up, uncounted by the turn
// Lets script_held_frame tell whether the game's turn has moved since the last feed.
uint32_t turn_at_last_feed = 0;

bool key_code(const std::string& name, int32_t& code) {
    for (const KeyName& k : kKeyNames) {
        if (name == k.name) {
            code = k.code;
            return true;
        }
    }
    return false;
}

bool button(const std::string& name, int32_t& which) {
    if (name == "left")
        which = MOUSE_LEFT;
    else if (name == "right")
        which = MOUSE_RIGHT;
    else if (name == "middle")
        which = MOUSE_MIDDLE;
    else
        return false;
    return true;
}

// Digits only, so a sign is refused, and five at most, so stoi cannot overflow. 4095 passes and
// 4096 does not, though value has been written by then.
bool screen_coordinate(const std::string& word, int32_t& value) {
    if (word.empty() || word.size() > 5) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    value = std::stoi(word);
    return value < kLargestScreenSide;
}

// Nine digits reach 999999999, which fits 32 bits; a longer number is refused even if its leading
// digits are zeros.
bool turn_number(const std::string& word, uint32_t& turn) {
    if (word.empty() || word.size() > 9) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    turn = static_cast<uint32_t>(std::stoul(word));
    return true;
}

// One entry from the words of a line after its turn; the reason when they make none.
const char* read_action(const std::vector<std::string>& w, InputScriptEntry& e) {
    // Each form needs its exact number of words, so "shot now" is refused instead of being read as
    // "shot". On a refusal e may be half filled, and the caller drops it.
    const size_t n = w.size();
    if (n == 1 && w[0] == "shot") {
        e.action = SCRIPT_SHOT;
    } else if (n == 1 && w[0] == "quit") {
        e.action = SCRIPT_QUIT;
    } else if (n == 3 && w[0] == "key" && (w[1] == "down" || w[1] == "up")) {
        e.action = w[1] == "down" ? SCRIPT_KEY_DOWN : SCRIPT_KEY_UP;
        if (!key_code(w[2], e.a)) return "no key has that name";
    } else if (n == 4 && w[0] == "mouse" && w[1] == "move") {
        e.action = SCRIPT_MOUSE_MOVE;
        if (!screen_coordinate(w[2], e.a) || !screen_coordinate(w[3], e.b))
            return "the point is not a point of the screen";
    } else if (n == 3 && w[0] == "mouse" && (w[1] == "down" || w[1] == "up")) {
        e.action = w[1] == "down" ? SCRIPT_MOUSE_DOWN : SCRIPT_MOUSE_UP;
        if (!button(w[2], e.a)) return "the button is not left, right or middle";
    } else {
        return "not an entry of an input script";
    }
    return nullptr;
}

// Moves the pointer by whole pixels to the point: the mickeys that make exactly that motion
// with what the driver still carries.
void move_pointer_to(int32_t x, int32_t y) {
    // With the pointer at 100, the point at 110, a ratio of 8 and 3 mickeys carried, dx is 10 * 8
    // - 3 = 77: the 3 carried make up the 80 for ten pixels.
    const int32_t dx = (x - pointer_x) * mickey_ratio_x - mickey_remainder_x;
    const int32_t dy = (y - pointer_y) * mickey_ratio_y - mickey_remainder_y;
    mouse_driver_move(dx, dy);
    // A host that keeps the desktop's pointer over the game's is told where the game's comes to,
    // held in its window, as of the game's own placements: the player's next motion goes on
    // from there.
    if (!pointer_ready) return;
    clamp_to_pointer_window(x, y);
    mouse_driver_note_placement(x, y);
}

void play(const InputScriptEntry& e) {
    switch (e.action) {
        case SCRIPT_KEY_DOWN:
            // The code came from a 16-bit table field, so narrowing it again loses nothing.
            keyboard_controller_press(static_cast<uint16_t>(e.a));
            break;
        case SCRIPT_KEY_UP:
            keyboard_controller_release(static_cast<uint16_t>(e.a));
            break;
        case SCRIPT_MOUSE_MOVE:
            move_pointer_to(e.a, e.b);
            break;
        case SCRIPT_MOUSE_DOWN:
            mouse_driver_press(static_cast<MouseButton>(e.a));
            break;
        case SCRIPT_MOUSE_UP:
            mouse_driver_release(static_cast<MouseButton>(e.a));
            break;
        case SCRIPT_SHOT:
            ++shots_due;
            break;
        case SCRIPT_QUIT:
            // The host is told as well as the frame loop, which ends by quit_game alone.
            host_request_quit();
            quit_game = 1;
            break;
    }
}

// Plays the clock's entries that are due at `now`.
void feed_clock(InputScriptClock clock, uint32_t now) {
    // All entries due play in one call, in script order: at 7, those of turns 5, 7 and 7 play and
    // one of 9 waits. next moves on before play runs, and a clock set back does not repeat entries
    // already played.
    TimedEntries& t = clocks[clock];
    while (t.next < t.entries.size() && t.entries[t.next].turn <= now) play(t.entries[t.next++]);
}

// The cue's clock counts the frames from the first after the cue, as the turns' clock does (the
// links' waits hold it still), but no mission's start sets it back.
void feed_cued_input() {
    // Without cue entries load_input_script did not start listening, so the cue is not asked for
    // either.
    if (clocks[SCRIPT_CLOCK_CUE].entries.empty()) return;
    if (cue_frames != kNotStarted)
        ++cue_frames;
    else if (outside_cue_given())
        cue_frames = 0;
    // The frame that first sees the cue is frame 0, so an entry "cue 0 shot" plays in that same
    // call.
    if (cue_frames != kNotStarted) feed_clock(SCRIPT_CLOCK_CUE, cue_frames);
}

void take_shots(const uint8_t* colours) {
    // The count goes down even when there is no buffer or palette: such a shot is dropped, not
    // kept for a later frame.
    for (; shots_due > 0; --shots_due) {
        if (back_buffer == nullptr || colours == nullptr) continue;
        if (save_screenshot("vntgm", back_buffer, colours, 0) != 1)
            std::fprintf(stderr, "game: the screenshot of turn %u could not be written.\n",
                         unsigned{game_turn});
    }
}

// The front end's clock: a pass that shows the front end after one that showed a mission is
// its frame 0. The front end shown from the program's start is no mission's end.
void feed_front_end_input() {
    // The count must be settled before mission_shown changes below, since the flag still describes
    // the pass before. A mission followed by three front end passes gives 0, 1, 2; passes without
    // the front end hold the count still.
    const bool front_end = display_state == DISPLAY_STATE_FRONT_END;
    if (front_end && mission_shown)
        back_frames = 0;
    else if (front_end && back_frames != kNotStarted)
        ++back_frames;
    // States that are neither the front end nor a mission leave the flag alone, so one shown in
    // between does not hide the mission's end.
    if (front_end)
        mission_shown = false;
    else if (display_state == DISPLAY_STATE_MISSION || display_state == DISPLAY_STATE_WORLD ||
             display_state == DISPLAY_STATE_MISSION_NO_VIEW)
        mission_shown = true;
    if (front_end && back_frames != kNotStarted) feed_clock(SCRIPT_CLOCK_FRONT_END, back_frames);
}

// The word that names each clock but the turns' at the start of an entry.
constexpr const char* kClockWords[SCRIPT_CLOCKS] = {nullptr, "wait", "back", "cue"};

// The search starts past the turns' clock, whose word is null and must not be compared with a
// string. An unknown word falls to the turns' clock, where the turn number check then refuses it.
InputScriptClock clock_named(const std::string& word) {
    for (int c = SCRIPT_CLOCK_WAITS; c < SCRIPT_CLOCKS; ++c)
        if (word == kClockWords[c]) return static_cast<InputScriptClock>(c);
    return SCRIPT_CLOCK_TURNS;
}

}  // namespace

// All or nothing: the first bad line gives an empty list and a reason. An empty script also gives
// an empty list, so only error tells them apart, and it is not cleared here.
std::vector<InputScriptEntry> parse_input_script(const std::string& text, std::string& error) {
    std::vector<InputScriptEntry> entries;
    std::istringstream lines(text);
    std::string line;
    // Order is kept per clock: after "100 shot", "wait 5 shot" is accepted but "90 shot" is
    // refused. Equal turns are allowed.
    uint32_t last_of_clock[SCRIPT_CLOCKS] = {};
    for (int number = 1; std::getline(lines, line); ++number) {
        // The rest of the line after # is dropped. Lines left empty are skipped but still counted,
        // so the number in a message matches the text.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        InputScriptEntry e{};
        e.clock = clock_named(w[0]);
        // With the clock's word gone, the turn number is the first word for every clock. A line
        // with just "wait" is left empty, which the next check catches.
        if (e.clock != SCRIPT_CLOCK_TURNS) w.erase(w.begin());
        uint32_t& last = last_of_clock[e.clock];
        const char* why = nullptr;
        if (w.empty() || !turn_number(w[0], e.turn)) {
            why = "it does not start with a turn number";
        } else if (e.turn < last) {
            why = "its turn comes before the turn of the line above";
        } else {
            why = read_action({w.begin() + 1, w.end()}, e);
        }
        if (why != nullptr) {
            error = "line " + std::to_string(number) + ": " + why;
            return {};
        }
        last = e.turn;
        entries.push_back(e);
    }
    return entries;
}

bool load_input_script(const char* path, std::string& error) {
    // The old script goes first, so a load that fails leaves none in force.
    clear_input_script();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "it cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // A reason left by an earlier call would otherwise pass for a failure of this parse.
    error.clear();
    std::vector<InputScriptEntry> entries = parse_input_script(text.str(), error);
    if (!error.empty()) return false;
    // Appending in file order keeps each clock's entries sorted by turn.
    for (const InputScriptEntry& e : entries) clocks[e.clock].entries.push_back(e);
    if (!clocks[SCRIPT_CLOCK_CUE].entries.empty()) listen_for_outside_cue();
    set_held_frame_hook(script_held_frame);
    set_wait_frame_hook(script_wait_frame);
    return true;
}

void clear_input_script() {
    // This has to come before the lists are emptied, because the cue entries are the sign that
    // listening was started.
    if (!clocks[SCRIPT_CLOCK_CUE].entries.empty()) forget_outside_cue();
    for (TimedEntries& t : clocks) t = {};
    wait_frames = 0;
    back_frames = cue_frames = kNotStarted;
    mission_shown = false;
    modal_frames = 0;
    turn_at_last_feed = 0;
    shots_due = 0;
    set_held_frame_hook({});
    set_wait_frame_hook({});
}

void feed_scripted_input() {
    turn_at_last_feed = game_turn;
    // Held frames are added to the turn: turn 120 after 30 of them plays entries up to 150.
    feed_clock(SCRIPT_CLOCK_TURNS, game_turn + modal_frames);
    feed_front_end_input();
    feed_cued_input();
}

void take_scripted_shots() {
    take_shots(palette);
}

void script_wait_frame() {
    // Shots come before the feed, so one asked for by this frame's entries is taken at a later
    // call. The first wait frame counts as 1, and entries for 0 and 1 both play in it.
    take_shots(palette);
    ++wait_frames;
    feed_clock(SCRIPT_CLOCK_WAITS, wait_frames);
}

void script_held_frame() {
    // A film sets the screen's colours without the game's palette: the shot takes them as shown.
    if (shots_due > 0) {
        // 256 colours of three bytes each.
        uint8_t shown[768];
        read_palette(shown);
        take_shots(shown);
    }
    // Counted only while the turn stands still, or a frame that also moved the turn would count
    // twice. Last fed at turn 50, two held frames bring the turn clock to 51 and 52.
    if (game_turn == turn_at_last_feed) ++modal_frames;
    feed_scripted_input();
}
