#include "frontend/end_sequence.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frontend/campaign_hooks.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end_hooks.h"
#include "gfx/colour_tables_load.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/screen_state.h"
#include "platform/host.h"
#include "shell/services/colour_tables.h"
#include "shell/services/game_clock.h"
#include "shell/services/packed_files.h"
#include "shell/services/random.h"
#include "shell/services/sine_table.h"

namespace {

constexpr int32_t kStillWidth = 300, kStillRows = 150, kStillX = 10, kStillY = 24;
constexpr int32_t kWipeShadeRow = 16;
constexpr int32_t kFastestWipe = 240;
// The player has this long to read the closing picture before the sequence moves on: a
// time-out in place of a count of polls, whose length depended on the machine.
constexpr uint32_t kLeaveWaitTicks = 6000;

bool leave_key_latched() {
    return key_table[KEY_SPACE] || key_table[KEY_ENTER] || key_table[KEY_ESC];
}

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
    for (int32_t row = 0; row < kStillRows; ++row)
        std::memcpy(back_buffer + (kStillY + row) * kWipeWidth + kStillX, &still[row * kStillWidth],
                    kStillWidth);
}

void wait_for_next_tick() {
    const uint32_t start = get_ticks();
    while (get_ticks() == start && !host_quit_requested()) host_pump();
}

void wait_to_leave() {
    const uint32_t start = get_ticks();
    while (!leave_key_latched() && get_ticks() - start < kLeaveWaitTicks &&
           !host_quit_requested()) {
        present_frame();
        host_pump();
    }
    clear_leave_keys();
}

}  // namespace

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
        const int32_t last = std::min((position + speed) / 16, kWipeHeight);
        for (int32_t row = position / 16; row < last; ++row)
            buffer[row * kWipeWidth + i] = darker[buffer[row * kWipeWidth + i]];
        position += speed;
        speed += 1;
        speed += speed / 32;
        speed = std::min(speed, kFastestWipe);
        if (position / 16 >= kWipeHeight) ++done;
    }
    return done;
}

void wipe_screen() {
    ScreenWipe wipe{};
    start_screen_wipe(wipe);
    while (step_screen_wipe(wipe, back_buffer) < kWipeWidth && !host_quit_requested()) {
        present_frame();
        wait_for_next_tick();
    }
}

void play_end_sequence() {
    campaign_hooks.stop_all_samples();
    campaign_hooks.stop_cd_audio();
    front_end_hooks.clear_and_present_screen();
    front_end_hooks.setup_screen_mode(MODE_320_200_8);
    set_pointer_sprite(nullptr);
    clear_leave_keys();
    campaign_hooks.play_movie(player_side == 1 ? "data/outro-z.smk" : "data/outro-s.smk", 0);
    if (!back_buffer) return;
    show_still();
    load_palette_from("qdata/pal.pal");
    if (palette) set_palette(palette);
    present_frame();
    wipe_screen();
    wait_to_leave();
}
