// The body picture of the cybernetics screen: the selected agent drawn from four parts, each at
// the level of one category of its mods. A changed part is animated out and its new level in,
// one part at a time; a complete figure plays a looping idle animation with its sounds; Space
// or skipping the openings shows the finished still picture at once.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frontend/campaign_state.h"
#include "frontend/front_end.h"
#include "frontend/front_end_background.h"
#include "frontend/front_end_hooks.h"
#include "frontend/front_end_screens.h"
#include "frontend/menu_draw_list.h"
#include "frontend/roster.h"
#include "frontend/widget_set.h"
#include "gfx/keyboard.h"
#include "gfx/screen_state.h"
#include "shell/data_file_loading.h"
#include "shell/packed_files.h"
#include "shell/player_settings.h"
#include "shell/players.h"
#include "shell/texture_pages.h"

BodyPicture body_picture;

namespace {

struct Area {
    int32_t x, y, w, h;
};
// Parts 0 to 3, then the whole figure of the idle animation.
constexpr Area kAreas[kBodyParts + 1] = {{298, 123, 93, 197},
                                         {321, 123, 47, 50},
                                         {275, 172, 139, 148},
                                         {298, 221, 93, 197},
                                         {275, 123, 139, 197}};
constexpr Area kBackground = {275, 123, 139, 295};
constexpr uint32_t kFrameRoom = kTexturePageSize - kAnimationPanelOffset;
constexpr int kIdleSoundFrame = 26, kIdleLoopFrame = 52;
constexpr uint16_t kPartOutSample = 132, kIdleLeadSample = 134, kIdleSample = 126,
                   kIdleMidSample = 127;
constexpr int32_t kFliPanel = 3, kFliPanelLoop = 8;
// The level fields of the mod word, in the order of the parts.
constexpr int kPartShifts[kBodyParts] = {6, 9, 3, 0};

char side_letter() {
    return player_side == 1 ? 'z' : player_side == 2 ? 'b' : 'm';
}

uint8_t* frame_page() {
    uint8_t* page = texture_pages[kAnimationPage];
    return page ? page + kAnimationPanelOffset : nullptr;
}

// The part's file: an animation ("fli", with 'o' out or 'i' in) or a still ("dat").
void part_file_name(char* name, size_t size, int part, const uint8_t levels[kBodyParts],
                    const char* kind, const char* ending) {
    const char c = side_letter();
    const int body = levels[0];
    switch (part) {
        case 0:
            std::snprintf(name, size, "qdata/equip/%c%db%s.%s", c, body, kind, ending);
            break;
        case 1:
            std::snprintf(name, size, "qdata/equip/%c%dbb%s.%s", c, body, kind, ending);
            break;
        case 2:
            std::snprintf(name, size, "qdata/equip/%c%da%d%s.%s", c, body, levels[2], kind, ending);
            break;
        default:
            std::snprintf(name, size, "qdata/equip/%c%dl%d%s.%s", c, body, levels[3], kind, ending);
            break;
    }
}

// Copies a picture of the area's size to the area, in the saved background too when asked;
// colour 0 is left out where the picture is transparent.
void copy_picture(const uint8_t* picture, const Area& a, bool into_background, bool transparent) {
    for (int32_t row = 0; row < a.h; ++row) {
        const uint8_t* from = picture + static_cast<size_t>(row) * a.w;
        const int32_t y = a.y + row;
        for (int32_t col = 0; col < a.w; ++col) {
            const uint8_t pixel = from[col];
            if (transparent && pixel == 0) continue;
            const int32_t x = a.x + col;
            if (into_background)
                front_end_background[static_cast<size_t>(y) * kFrontEndWidth + x] = pixel;
            if (back_buffer && x < buffer_width && y < buffer_height)
                back_buffer[static_cast<size_t>(y) * buffer_width + x] = pixel;
        }
    }
}

// The figure's pictures are read each time it is drawn: one that is missing or damaged is
// named once, and the figure is drawn without it.
bool load_body_picture(const char* name, uint8_t* into, uint32_t room, int32_t size) {
    if (packed_file_length(name) < 0 && packed_length_failure() == nullptr) {
        if (first_word_on_file(name))
            std::fprintf(stderr, "game: %s is missing; the body picture is drawn without it.\n",
                         name);
        return false;
    }
    const int32_t loaded = load_file(name, into, room);
    if (loaded == size) return true;
    if (loaded < 0)
        report_bad_data_file_once(name, "%s", load_file_failure());
    else if (loaded == 0)
        report_bad_data_file_once(name, "it is empty");
    else
        report_bad_data_file_once(name, "%d bytes, not the %d of its picture", loaded, size);
    return false;
}

// A still of the part at the levels given, into the background and the back buffer; false
// when its file cannot be loaded whole (the area is then left as it was).
bool draw_part_still(int part, const uint8_t levels[kBodyParts]) {
    uint8_t* page = frame_page();
    if (!page) return false;
    char name[48];
    part_file_name(name, sizeof name, part, levels, "", "dat");
    const Area& a = kAreas[part];
    const int32_t size = a.w * a.h;
    if (!load_body_picture(name, page, kFrameRoom, size)) return false;
    copy_picture(page, a, true, true);
    return true;
}

// The background with the parts already in place: what an ended animation leaves behind.
void draw_shown_parts() {
    draw_body_background();
    BodyPicture& b = body_picture;
    for (int part = 0; part < kBodyParts; ++part)
        if ((b.flags[part] & kPartShown) && b.shown_levels[part] > 0)
            draw_part_still(part, b.shown_levels);
}

void open_part_animation(int part, const uint8_t levels[kBodyParts], const char* kind) {
    char name[48];
    part_file_name(name, sizeof name, part, levels, kind, "fli");
    front_end_hooks.open_panel_fli(name, kFliPanel);
}

void start_animation_of(int part, uint8_t flag) {
    BodyPicture& b = body_picture;
    b.flags[part] |= flag;
    b.anim_part = static_cast<uint8_t>(part);
    widgets.body_box.state &= static_cast<uint16_t>(~kBodyStillShown);
    b.idle_sound = false;
}

// The part whose animation is playing shows its next frame; true while an animation plays.
bool play_part_animations() {
    BodyPicture& b = body_picture;
    for (uint8_t flag : {kPartInAnimation, kPartOutAnimation}) {
        for (int part = 0; part < kBodyParts; ++part) {
            if (!(b.flags[part] & flag)) continue;
            if (!front_end_hooks.play_fli_frame(kFliPanel)) {
                add_menu_draw_callback(blit_body_frame);
                return true;
            }
            b.flags[part] &= static_cast<uint8_t>(~flag);
            if (flag == kPartInAnimation) {
                b.flags[part] |= kPartShown;
                if (b.shown_levels[part] != mod_part_levels[part]) b.flags[part] |= kPartMustChange;
            } else {
                // Out and hidden; it comes in again only with a level to show.
                b.flags[part] = mod_part_levels[part] != 0 ? kPartMustChange : 0;
            }
            add_menu_draw_callback(draw_shown_parts);
            return true;
        }
    }
    return false;
}

bool play_idle_animation() {
    BodyPicture& b = body_picture;
    const bool busy = front_end_hooks.play_fli_frame(kFliPanelLoop) == 0;
    if (++b.idle_frames == kIdleSoundFrame) {
        play_front_end_sample(kIdleMidSample, kSamplePlayNew);
    } else if (b.idle_frames == kIdleLoopFrame) {
        play_front_end_sample(kIdleSample, kSamplePlayNew);
        b.idle_frames = 0;
    }
    // Without a new frame the page still holds whatever was loaded there last, a part's still
    // of another size: the figure keeps its stills instead.
    if (busy) add_menu_draw_callback(blit_body_frame);
    return busy;
}

void show_still_picture() {
    BodyPicture& b = body_picture;
    key_table[KEY_SPACE] = 0;
    add_menu_draw_callback(draw_body_background);
    add_menu_draw_callback(draw_body_stills);
    get_mod_part_levels(b.shown_levels);
    get_mod_part_levels(mod_part_levels);
    std::fill(std::begin(b.flags), std::end(b.flags), uint8_t{0});
    b.anim_part = b.prev_part = 0;
    b.idle_frames = 0;
    widgets.body_box.state |= kBodyStillShown;
}

}  // namespace

void get_mod_part_levels(uint8_t out[kBodyParts]) {
    for (int part = 0; part < kBodyParts; ++part) {
        const int shift = kPartShifts[part];
        int level = 0;
        if (selected_agent < kAgentSlots) {
            level = (roster_mods[selected_agent] >> shift) & 7;
        } else if (selected_agent == kAgentSlots) {
            level = 3;
            for (int a = 0; a < kAgentSlots; ++a)
                level = std::min(level, (roster_mods[a] >> shift) & 7);
        }
        out[part] = static_cast<uint8_t>(level);
    }
}

void mark_changed_body_parts() {
    BodyPicture& b = body_picture;
    for (int part = 0; part < kBodyParts; ++part) {
        if (mod_part_levels[part] != b.previous_levels[part]) b.flags[part] |= kPartMustChange;
        b.previous_levels[part] = mod_part_levels[part];
    }
}

void reset_body_picture() {
    BodyPicture& b = body_picture;
    get_mod_part_levels(mod_part_levels);
    std::copy(std::begin(mod_part_levels), std::end(mod_part_levels), b.previous_levels);
    std::fill(std::begin(b.flags), std::end(b.flags), uint8_t{0});
}

void draw_body_background() {
    static uint8_t picture[kBackground.w * kBackground.h];
    static const char* const kFiles[3] = {"qdata/equip/bgman.dat", "qdata/equip/bgmanz.dat",
                                          "qdata/equip/bgmanb.dat"};
    const char* name = kFiles[player_side <= 2 ? player_side : 0];
    if (!load_body_picture(name, picture, sizeof picture, static_cast<int32_t>(sizeof picture)))
        return;
    copy_picture(picture, kBackground, true, false);
}

void draw_body_stills() {
    BodyPicture& b = body_picture;
    for (int part = 0; part < kBodyParts; ++part) {
        if (mod_part_levels[part] == 0) continue;
        draw_part_still(part, mod_part_levels);
        b.flags[part] = kPartShown;
    }
}

void blit_body_frame() {
    const uint8_t* page = frame_page();
    if (!page) return;
    const Area& a = kAreas[std::min<int>(body_picture.prev_part, kBodyParts)];
    copy_picture(page, a, false, true);
}

void update_body_picture() {
    BodyPicture& b = body_picture;
    b.prev_part = b.anim_part;
    if ((key_table[KEY_SPACE] || skip_opening_animations) &&
        !(widgets.body_box.state & kBodyStillShown))
        show_still_picture();
    if (b.flags[0] & kPartMustChange)
        for (int part = 1; part < kBodyParts; ++part)
            if (b.flags[part] & kPartShown) b.flags[part] |= kPartMustChange;
    if (play_part_animations()) return;
    if (b.prev_part == kIdleAnimation && play_idle_animation()) return;
    start_next_body_animation();
}

void start_next_body_animation() {
    BodyPicture& b = body_picture;
    constexpr int kOutOrder[kBodyParts] = {1, 2, 3, 0};
    for (int part : kOutOrder) {
        if ((b.flags[part] & (kPartMustChange | kPartShown)) != (kPartMustChange | kPartShown))
            continue;
        open_part_animation(part, b.shown_levels, "o");
        start_animation_of(part, kPartOutAnimation);
        play_front_end_sample(kPartOutSample, kSamplePlayRestart);
        return;
    }
    for (int part = 0; part < kBodyParts; ++part) {
        if (!(b.flags[part] & kPartMustChange) || (b.flags[part] & kPartShown) ||
            mod_part_levels[part] == 0)
            continue;
        open_part_animation(part, mod_part_levels, "i");
        start_animation_of(part, kPartInAnimation);
        b.flags[part] &= static_cast<uint8_t>(~kPartMustChange);
        b.shown_levels[part] = mod_part_levels[part];
        return;
    }
    if (b.prev_part == kIdleAnimation ||
        std::find(std::begin(mod_part_levels), std::end(mod_part_levels), 0) !=
            std::end(mod_part_levels))
        return;
    if (!b.idle_sound) {
        b.idle_sound = true;
        play_front_end_sample(kIdleLeadSample, kSamplePlayRestart);
        return;
    }
    if (front_end_hooks.is_sample_playing(0, kIdleLeadSample)) return;
    char name[48];
    std::snprintf(name, sizeof name, "qdata/equip/%c%da%d.fli", side_letter(), mod_part_levels[0],
                  mod_part_levels[2]);
    front_end_hooks.open_panel_fli(name, kFliPanelLoop);
    play_front_end_sample(kIdleSample, kSamplePlayNew);
    b.idle_frames = 0;
    b.anim_part = kIdleAnimation;
    b.idle_sound = false;
}
