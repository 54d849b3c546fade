#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/sdl/sdl_internal.h"
#include "platform/sdl_host.h"

namespace {

std::vector<std::function<void(const SDL_Event&)>> listeners;
bool real_display = false;
// Where the calendar of a run without a display starts: 14 May 2024, 10:30 (UTC).
constexpr int64_t kOwnCalendarStart = 1715682600;

class SdlHost : public HostBackend {
  public:
    SdlHost() {
        // Without a display, fall back to the drivers that need none.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
            if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
                SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
                if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
                    failure_ = std::string("SDL could not start its video: ") + SDL_GetError();
                    return;
                }
            }
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        real_display =
            driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
        SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        sdl_end_on_lost_display();
        if (!sdl_video_attach()) {
            failure_ = std::string("SDL could not open the game's window: ") + SDL_GetError();
            return;
        }
        sdl_input_attach();
        sdl_audio_attach();
        // Without a display the game keeps its own time: each pass of the frame loop takes
        // exactly one turn of the paced rate, so that a run's speed, and with it the world it
        // makes, is the same every time. Its calendar, which seeds a mission's start, runs on
        // the same time. A maintainer who lifts the pace (GAME_UNPACED) with a display gets
        // the same: the world that a run without one makes, shown as fast as it goes.
        own_time_ = !real_display || std::getenv("GAME_UNPACED") != nullptr;
        if (own_time_ && !clock_is_virtual()) {
            clock_use_virtual(true);
            clock_run_calendar_from(kOwnCalendarStart);
            keeps_time_ = true;
        }
        next_turn_us_ = clock_microseconds();
        turns_left_ = turns_before_quit();
        clock_limit_us_ = clock_limit();
    }
    ~SdlHost() override { shutdown(); }

    const char* name() const override { return "sdl2"; }
    bool screen_seen() const override { return real_display && !own_time_; }

    void pump() override {
        if (clock_limit_us_ && clock_microseconds() > clock_limit_us_) end_as_hung();
        // The game's own clock pumps at every microsecond of a busy wait: once a millisecond of
        // it is enough (without a display the only event is the quit a signal asks for).
        if (own_time_) {
            const uint64_t now = clock_microseconds();
            if (polled_ && now - last_poll_us_ < 1000) return;
            polled_ = true;
            last_poll_us_ = now;
        }
        sdl_input_before_events();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) host_request_quit();
            for (auto& listener : listeners) listener(event);
        }
        sdl_input_after_events();
        // Without a display nobody sees the window: the game's own clock pumps at every pump
        // point, and a picture for nobody would cost more than the game.
        if (real_display) sdl_video_refresh();
    }

    void pace_turn() override {
        if (turns_left_ > 0 && --turns_left_ == 0) host_request_quit();
        const uint64_t slot = 1000000 / kPacedTurnsPerSecond;
        if (own_time_) {
            const uint64_t now = clock_microseconds();
            clock_advance_microseconds((now / slot + 1) * slot - now);
            return;
        }
        next_turn_us_ += slot;
        uint64_t now = clock_microseconds();
        if (next_turn_us_ < now) {
            next_turn_us_ = now;  // fell behind: do not try to catch up in a burst
            return;
        }
        while (clock_microseconds() < next_turn_us_) {
            uint64_t left_ms = (next_turn_us_ - clock_microseconds()) / 1000;
            SDL_Delay(static_cast<Uint32>(left_ms > 5 ? 5 : (left_ms ? left_ms : 1)));
            host_pump();
        }
    }

    bool open_audio(uint32_t rate, AudioRender render, std::string& why) override {
        return sdl_audio_open(rate, render, why);
    }
    void close_audio() override { sdl_audio_close(); }
    void hold_pointer(bool held) override {
        if (real_display) sdl_hold_pointer(held);
    }

    const char* start_failure() const override {
        return failure_.empty() ? nullptr : failure_.c_str();
    }

    void shutdown() override {
        if (!started_) return;
        started_ = false;
        if (keeps_time_) {
            clock_use_virtual(false);
            clock_stop_running_calendar();
        }
        sdl_audio_detach();
        sdl_input_detach();
        sdl_video_detach();
        listeners.clear();
        SDL_Quit();
    }

  private:
    // GAME_QUIT_AFTER_TURNS=n asks the game to quit after n turns, as closing the window
    // does (for unattended runs); 0: never.
    static long turns_before_quit() {
        return number_setting("GAME_QUIT_AFTER_TURNS", "turns", "the game does not end by itself");
    }

    // GAME_CLOCK_LIMIT=n ends the game, as hung, once its clock has run n seconds; 0: never. A
    // bound for unattended runs that must end by themselves (a test's game programs), where one
    // that waits for ever would otherwise hold the run up. Counted on the game's clock, which
    // without a display runs only as the game does, so that a busy machine, which slows the
    // game, never reaches it sooner; with a display the clock is the real one.
    static uint64_t clock_limit() {
        constexpr long kMostSeconds =
            std::numeric_limits<long>::max() / static_cast<long>(kMicrosecondsPerSecond);
        return static_cast<uint64_t>(number_setting(
                   "GAME_CLOCK_LIMIT", "seconds", "the game's clock has no limit", kMostSeconds)) *
               kMicrosecondsPerSecond;
    }

    // The number a setting of the environment gives, or 0 when it is not set. Anything else
    // than a number up to `most` is said, and read as 0: an unattended run that does not end as
    // it was asked to is better told why.
    static long number_setting(const char* name, const char* unit, const char* otherwise,
                               long most = std::numeric_limits<long>::max()) {
        const char* text = std::getenv(name);
        if (!text || !*text) return 0;
        char* end = nullptr;
        errno = 0;
        const long number = std::strtol(text, &end, 10);
        const bool read = *end == '\0' && number >= 0 && *text >= '0' && *text <= '9';
        if (read && errno != ERANGE && number <= most) return number;
        if (read) {
            std::fprintf(stderr, "game: %s=%s is more %s than the game counts: %s\n", name, text,
                         unit, otherwise);
        } else {
            std::fprintf(stderr, "game: %s=%s is no number of %s: %s\n", name, text, unit,
                         otherwise);
        }
        return 0;
    }

    [[noreturn]] void end_as_hung() const {
        std::fprintf(stderr,
                     "game: the game's clock has run the %llu seconds GAME_CLOCK_LIMIT allows: "
                     "ended as hung.\n",
                     static_cast<unsigned long long>(clock_limit_us_ / kMicrosecondsPerSecond));
        std::fflush(stderr);
        std::_Exit(kHungExitStatus);
    }

    // As timeout(1) ends a command that ran past its time.
    static constexpr int kHungExitStatus = 124;
    bool started_ = true;
    uint64_t clock_limit_us_ = 0;
    bool own_time_ = false;  // the turns on the game's own clock, not paced to the real one
    bool keeps_time_ = false;
    bool polled_ = false;
    uint64_t last_poll_us_ = 0;
    uint64_t next_turn_us_ = 0;
    long turns_left_ = 0;
    std::string failure_;
};

}  // namespace

void sdl_add_event_listener(std::function<void(const SDL_Event&)> listener) {
    listeners.push_back(std::move(listener));
}

bool sdl_has_real_display() {
    return real_display;
}

std::unique_ptr<HostBackend> make_sdl_host() {
    return std::make_unique<SdlHost>();
}
