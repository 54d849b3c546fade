/*
 * Runs the closing sequence as one blocking call: film, still picture, column wipe, typed text,
 * then credits over a flight. The stages draw into back_buffer and share end_credits, the palette
 * and the keyboard table. Credits must be loaded before the text is typed, because both the
 * letters and the text come from them. Waits end on a leave key, and the loops also stop when the
 * host asks to quit.
 */
#include "frontend/end_sequence.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/campaign_hooks.h"
#include "frontend/campaign_state.h"
#include "frontend/end_sequence_credits.h"
#include "frontend/end_sequence_flight.h"
#include "frontend/front_end_hooks.h"
#include "gfx/colour_tables_load.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/screen_state.h"
#include "platform/host.h"
#include "shell/colour_tables.h"
#include "shell/frame_state.h"
#include "shell/game_clock.h"
#include "shell/packed_files.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "shell/thing_pools.h"

namespace {

// The picture spans columns 10 to 309 and rows 24 to 173, inside the 320 x 200 buffer.
constexpr int32_t kStillWidth = 300, kStillRows = 150, kStillX = 10, kStillY = 24;
constexpr int32_t kWipeShadeRow = 16;
constexpr int32_t kFastestWipe = 240;
// The player has this long to read the closing picture before the sequence moves on: a
// time-out in place of a count of polls, whose length depended on the machine.
constexpr uint32_t kLeaveWaitTicks = 6000;
constexpr uint16_t kCreditsMap = 51;
constexpr uint8_t kCreditsBank = 100, kGameBank = 2;
constexpr uint16_t kCreditsMusicSample = 1;
constexpr uint8_t kFadeSteps = 200;
constexpr int32_t kFadeInFrames = 128;

bool leave_key_latched() {
    return key_table[KEY_SPACE] || key_table[KEY_ENTER] || key_table[KEY_ESC];
}

// A key left set would end the next wait at once, so the keys are cleared before the film and
// after each wait.
void clear_leave_keys() {
    key_table[KEY_SPACE] = key_table[KEY_ENTER] = key_table[KEY_ESC] = 0;
}

void show_still() {
    std::memset(back_buffer, 0, kWipeWidth * kWipeHeight);
    std::vector<uint8_t> still(kStillWidth * kStillRows);
    const char* name = player_side == 1 ? "data\\outro-z.raw" : "data\\outro-s.raw";
    // A missing or short picture leaves the screen clear.
    if (load_file(name, still.data(), static_cast<uint32_t>(still.size())) !=
        static_cast<int32_t>(still.size()))
        return;
    // Copied row by row because picture rows are 300 bytes long and buffer rows 320.
    for (int32_t row = 0; row < kStillRows; ++row)
        std::memcpy(back_buffer + (kStillY + row) * kWipeWidth + kStillX, &still[row * kStillWidth],
                    kStillWidth);
}

void clear_screen() {
    std::memset(back_buffer, 0, kWipeWidth * kWipeHeight);
}

void start_credits_music() {
    // Playing samples are stopped before the cache is released and the bank changed; the looping
    // music is then started from the new bank.
    campaign_hooks.stop_all_samples();
    campaign_hooks.release_cached_samples();
    campaign_hooks.set_game_sound_bank(kCreditsBank);
    front_end_hooks.play_sample(0, kCreditsMusicSample, 127, 64, 100, kLoopEndlessly, 3);
}

void draw_flight_frame(CameraFlight& flight) {
    run_camera_flight(flight);
    campaign_hooks.draw_flyby(flight.x, flight.y, flight.z, flight.heading, flight.pitch);
}

// A negative sample number means that no person's sample has been started, which counts as free.
bool credits_sample_free() {
    const int32_t sample = end_credits.sample;
    return sample < 0 || !front_end_hooks.is_sample_playing(0, static_cast<uint16_t>(sample));
}

// The city seen from the air behind the credits, until the player leaves.
void fly_over_credits() {
    CameraFlight flight = new_camera_flight();
    campaign_hooks.start_flyby();
    palette_brightness = 0;
    load_palette(-64);
    // The palette steps up on odd frames, 64 times in 128 frames, to match the -64 loaded above.
    // Leave keys are not tested here and the credits do not advance until the fade is over.
    for (int32_t f = 0; f < kFadeInFrames && !host_quit_requested(); ++f) {
        if (f & 1) load_palette(1);
        run_camera_flight(flight);
        campaign_hooks.pin_playing_samples();
        campaign_hooks.draw_flyby(flight.x, flight.y, flight.z, flight.heading, flight.pitch);
        present_frame();
        host_held_frame();
        clear_screen();
    }
    while (!leave_key_latched() && !host_quit_requested()) {
        // The ripple in the credits' letters is computed from game_turn, so it would not move with
        // time if this stood still.
        ++game_turn;
        const uint16_t r = game_random();
        // Roughly one frame in 16 tries to start a sample from 7 to 11, and does so when the
        // current person's sample, numbered 2 to 6, is not playing.
        if (r % 16 == 0 && credits_sample_free())
            front_end_hooks.play_sample(0, static_cast<uint16_t>(game_random() % 5 + 7), 127, 64,
                                        100, 0, 3);
        campaign_hooks.pin_playing_samples();
        // The flight is drawn first so that the credit letters lie on top of it.
        draw_flight_frame(flight);
        advance_credit_page();
        present_frame();
        host_held_frame();
        clear_screen();
    }
    clear_leave_keys();
}

// A frame a tick while the closing text waits to be read.
void wait_to_leave() {
    const uint32_t start = get_ticks();
    // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
    // 32 ticks.
    while (!leave_key_latched() && get_ticks() - start < kLeaveWaitTicks &&
           !host_quit_requested()) {
        present_frame();
        host_held_frame();
        wait_for_tick_change();
    }
    clear_leave_keys();
}

}  // namespace

// Steps of 20 to 51 move three phases along from column to column, so the first speeds form waves
// across the screen instead of noise. Steps are drawn before phases; another order would give a
// different wipe from the same random sequence.
void start_screen_wipe(ScreenWipe& wipe) {
    const int32_t step_a = (game_random() & 31) + 20;
    const int32_t step_b = (game_random() & 31) + 20;
    const int32_t step_c = (game_random() & 31) + 20;
    int32_t phase_a = game_random() & 2047;
    int32_t phase_b = game_random() & 2047;
    int32_t phase_c = game_random() & 2047;
    for (int32_t i = 0; i < kWipeWidth; ++i) {
        wipe.position[i] = 0;
        wipe.speed[i] = std::abs(sine_of(phase_a) + cosine_of(phase_b) - sine_of(phase_c)) >> 14;
        phase_a += step_a;
        phase_b += step_b;
        phase_c += step_c;
    }
}

int32_t step_screen_wipe(ScreenWipe& wipe, uint8_t* buffer) {
    const uint8_t* darker = shade_table + kWipeShadeRow * 256;
    int32_t done = 0;
    for (int32_t i = 0; i < kWipeWidth; ++i) {
        int32_t& position = wipe.position[i];
        int32_t& speed = wipe.speed[i];
        if (position / 16 >= kWipeHeight) {
            ++done;
            continue;
        }
        // Positions count sixteenths of a row. From position 30 at speed 20 a column reaches 50,
        // which darkens rows 1 and 2. The next frame starts at row 3, so no row is darkened twice.
        const int32_t last = std::min((position + speed) / 16, kWipeHeight);
        for (int32_t row = position / 16; row < last; ++row)
            buffer[row * kWipeWidth + i] = darker[buffer[row * kWipeWidth + i]];
        position += speed;
        // The added 1 gets a column moving even from speed 0, where speed / 32 adds nothing. Speed
        // 64 becomes 65, then 67; the cap of 240 is 15 rows a frame.
        speed += 1;
        speed += speed / 32;
        speed = std::min(speed, kFastestWipe);
        // A column that lands in this frame is counted now, and by the test at the top of the loop
        // in later frames, so it never counts twice in one call.
        if (position / 16 >= kWipeHeight) ++done;
    }
    return done;
}

void wipe_screen() {
    ScreenWipe wipe{};
    start_screen_wipe(wipe);
    while (step_screen_wipe(wipe, back_buffer) < kWipeWidth && !host_quit_requested()) {
        present_frame();
        host_held_frame();
        wait_for_tick_change();
    }
}

void play_end_sequence() {
    weather = 0;
    campaign_hooks.stop_all_samples();
    campaign_hooks.stop_cd_audio();
    front_end_hooks.clear_and_present_screen();
    front_end_hooks.setup_screen_mode(MODE_320_200_8);
    set_pointer_sprite(nullptr);
    clear_leave_keys();
    campaign_hooks.play_movie(player_side == 1 ? "data/outro-z.smk" : "data/outro-s.smk", 0);
    // Without a back buffer there is nothing to draw into, so the sequence ends after the film.
    if (!back_buffer) return;
    end_credits.sample = -1;
    // Picture and palette are both in place before the frame is presented.
    show_still();
    load_palette_from("qdata/pal.pal");
    wait_for_tick_change();
    load_palette(0);
    present_frame();
    wipe_screen();
    reset_thing_pools();
    front_end_hooks.change_map(kCreditsMap);
    // Fills the fonts and the outro pointers that the next call reads.
    load_credits();
    typewrite_outro("", end_credits.outro[player_side == 1 ? 1 : 0]);
    wait_to_leave();
    fade_palette(nullptr, kFadeSteps, 1);
    clear_screen();
    present_frame();
    start_credits_music();
    fly_over_credits();
    // Undoes start_credits_music in the same order and puts the game's sound bank back.
    campaign_hooks.stop_all_samples();
    campaign_hooks.release_cached_samples();
    campaign_hooks.set_game_sound_bank(kGameBank);
}
