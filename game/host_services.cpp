#include "game/host_services.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/audio_start_up.h"
#include "audio/audio_state.h"
#include "audio/cd_audio.h"
#include "audio/fli_player.h"
#include "audio/game_sounds.h"
#include "audio/music_tracks.h"
#include "audio/sound_banks.h"
#include "frontend/bonus_game.h"
#include "game/audio_links.h"
#include "game/movie_memory.h"
#include "game/screen_setup.h"
#include "game/sprite_bank_loading.h"
#include "game/start_up.h"
#include "game/start_up_load_list.h"
#include "gfx/colour_tables_load.h"
#include "gfx/game_sprite_banks.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/palette.h"
#include "gfx/present.h"
#include "gfx/screen_modes.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_banks.h"
#include "mission_ui/agent_panel.h"
#include "mission_ui/mission_mouse.h"
#include "net/transport.h"
#include "platform/host.h"
#include "shell/animation_tables.h"
#include "shell/bonus_area.h"
#include "shell/data_file_loading.h"
#include "shell/game_clock.h"
#include "shell/level_arrays.h"
#include "shell/object_text.h"
#include "shell/packed_files.h"
#include "shell/player_settings.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"

namespace {

static_assert(kGamePointer < kPointerShapes);
constexpr SpritesNeeded kPointerSpritesNeeded{kPointerShapes, "the pointer shapes use"};
constexpr uint32_t kBankRecordsNeeded = 1;
constexpr int32_t kStartUpPanelStyle = -2;
constexpr char kGhostTableFile[] = "data\\VNTGHOST.TAB";
constexpr char kTitlePicture[] = "qdata/title-00.dat";
constexpr char kTitlePalette[] = "qdata/title-00.pal";
constexpr uint32_t kTitlePictureBytes = 640 * 480;
constexpr int32_t kFilmPlayType = 1;

// Start-up here loads in a moment what took seconds on the machines the game was made for,
// behind its title picture: the picture stays this long from its showing (hundredths of a
// second), unless a key or a click ends it sooner.
constexpr uint32_t kTitleHeldTicks = 300;

// When the title picture came on the screen, while it is there to be held.
bool title_on_screen = false;
uint32_t title_shown_at = 0;

// What start-up set up, so that shutdown (also after a start-up that stopped half way) undoes
// only that.
bool keyboard_handler_installed = false;
bool bios_keyboard_open = false;

const Sprite* game_pointer() {
    return bank_sprite(pointer_sprites, pointer_sprites_end, kGamePointer);
}

// A file of exactly `bytes` bytes: true when read; false when it is missing (said once, as
// the game goes on without it); a file of another length, or one that cannot be read, is named
// and ends the game.
bool read_whole_file(const char* name, uint32_t bytes, std::vector<uint8_t>& data) {
    const DataFileResult read = read_data_file(name, bytes, data);
    if (read == DataFileResult::kMissing) {
        std::fprintf(stderr, "game: %s is missing; the title is shown without it.\n", name);
        return false;
    }
    if (read == DataFileResult::kLoaded && data.size() != bytes)
        report_bad_data_file(name, "%zu bytes, not %u", data.size(), bytes);
    if (read != DataFileResult::kLoaded || data.size() != bytes) quit_to_dos();
    return true;
}

void require_loaded_bank(StartUpLoadEntry table, StartUpLoadEntry data, SpritesNeeded needed) {
    // The refusal has been reported with its reason.
    if (relocate_loaded_bank(load_list[table], load_list[data], needed) != SPRITE_BANK_READY)
        quit_to_dos();
}

// The animation sprites: as many as the animation elements name, at the least. A table cut
// short would leave the figures whose sprites lie past its end without them.
SpritesNeeded anim_sprites_needed() {
    return {std::max(kBankRecordsNeeded, anim_sprites_named()), "the animations use"};
}

SpritesNeeded people_sprites_needed() {
    return {panel_sprites_needed(), "the agent panel uses"};
}

void set_up_anim_bank() {
    require_loaded_bank(LOAD_ANIM_SPRITE_TABLE, LOAD_ANIM_SPRITE_DATA, anim_sprites_needed());
}

// The pointer bank is made usable before the title picture, whose screen set-up already
// gives the mouse its pointer; the game's pointer starts out empty.
void set_up_pointer_bank() {
    require_loaded_bank(LOAD_POINTER_TABLE, LOAD_POINTER_DATA, kPointerSpritesNeeded);
    pointer_sprites[kGamePointer].width = 0;
    pointer_sprites[kGamePointer].height = 0;
}

void start_keyboard() {
    if (use_bios_keyboard) {
        bios_keyboard_open = open_bios_keyboard() == 1;
    } else {
        keyboard_handler_installed = install_keyboard_handler() == 1;
    }
}

void stop_keyboard() {
    if (bios_keyboard_open) close_bios_keyboard();
    bios_keyboard_open = false;
    // The handler is taken out again, so that nothing calls it once its tables are gone.
    if (keyboard_handler_installed) remove_keyboard_handler();
    keyboard_handler_installed = false;
}

// The large screen's people sprites, loaded at start-up, are replaced by the small screen's
// here and read again only when the large screen is chosen; a damaged pair is refused now, not
// then.
void set_up_people_bank() {
    require_loaded_bank(LOAD_PEOPLE_TABLE, LOAD_PEOPLE_DATA, people_sprites_needed());
    panel_style = kStartUpPanelStyle;
    if (load_person_sprites_low() != SPRITE_BANK_READY) {
        stop_start_up("game: cannot start: the people sprites data/pop%d-0 are missing or damaged.",
                      -1 - kStartUpPanelStyle);
    }
    anim_sprite_bank = 0;
}

const char* first_array_without_room() {
    for (const LevelArray* entry = memory_arena_table; entry->pointer; ++entry) {
        if (!entry->placed) return entry->name;
    }
    return "level arrays";
}

void lay_out_main_buffer() {
    const auto size = static_cast<uint32_t>(memory_pool_size);
    const uint32_t text_room = load_object_text(main_buffer, size);
    if (!lay_out_level_arrays(memory_arena_table, main_buffer, size, text_room))
        stop_start_up("ERROR: Allocation %s.", first_array_without_room());
}

int32_t load_person_sprites(const char* table_format, const char* data_format,
                            PanelResolution resolution) {
    const int32_t number = -1 - panel_style;
    char table_name[32];
    char data_name[32];
    std::snprintf(table_name, sizeof table_name, table_format, number);
    std::snprintf(data_name, sizeof data_name, data_format, number);
    const int32_t result =
        replace_sprite_bank(load_list[LOAD_PEOPLE_TABLE], load_list[LOAD_PEOPLE_DATA], table_name,
                            data_name, people_sprites_needed());
    if (result == SPRITE_BANK_READY) select_panel_elements(resolution);
    return result;
}

}  // namespace

void clear_and_present_screen() {
    if (back_buffer) {
        const int64_t area = int64_t{screen_width} * screen_height;
        std::memset(back_buffer, 0,
                    static_cast<size_t>(std::clamp<int64_t>(area, 0, kBackBufferBytes)));
    }
    present_frame();
}

void clear_and_set_palette(const uint8_t* colours) {
    clear_and_present_screen();
    set_palette(colours);
}

void show_title_picture() {
    setup_screen_mode(MODE_640_480_8);
    // Missing, the picture and its palette leave the screen as it was and the game's palette
    // (said once); there but of another size, they are damaged, and the game ends.
    std::vector<uint8_t> picture;
    if (read_whole_file(kTitlePicture, kTitlePictureBytes, picture) && back_buffer) {
        std::memcpy(back_buffer, picture.data(), kTitlePictureBytes);
        title_on_screen = true;
        title_shown_at = get_ticks();
    }
    uint8_t colours[kPaletteBytes] = {};
    if (palette) std::memcpy(colours, palette, kPaletteBytes);
    std::vector<uint8_t> loaded;
    if (read_whole_file(kTitlePalette, kPaletteBytes, loaded)) {
        keep_palette_file_within_dac(kTitlePalette, loaded.data());
        std::memcpy(colours, loaded.data(), kPaletteBytes);
    }
    set_palette(colours);
    present_frame();
    movie_memory_used = 0;
}

uint32_t hold_title_picture() {
    if (!title_on_screen) return 0;
    title_on_screen = false;
    // Only a person needs the time to see it; a run without a display goes on at once, its
    // time (which seeds the missions) the same with the title as without.
    if (!host_screen_seen()) return 0;
    left_pressed = right_pressed = 0;
    key_table[KEY_FIRST_MAKE] = 0;
    // Each clock read lets the keyboard and the mouse in, so a key or a click is seen at once.
    uint32_t held = get_ticks() - title_shown_at;
    while (held < kTitleHeldTicks && !host_quit_requested()) {
        if (left_pressed || right_pressed || key_table[KEY_FIRST_MAKE]) break;
        idle_point();
        held = get_ticks() - title_shown_at;
    }
    // The key or click that ended the wait was for the title: the screen after it does not
    // take it, nor a wait that reads the keys pressed meanwhile.
    const uint8_t key = key_table[KEY_FIRST_MAKE];
    key_table[key] = 0;
    clear_key_queue();
    key_table[KEY_FIRST_MAKE] = 0;
    left_pressed = right_pressed = 0;
    return held;
}

int32_t load_person_sprites_low() {
    return load_person_sprites("data/pop%d-0.tab", "data/pop%d-0.dat", PANEL_LOW_RESOLUTION);
}

int32_t load_person_sprites_high() {
    return load_person_sprites("data\\pop%d-1.tab", "data\\pop%d-1.dat", PANEL_HIGH_RESOLUTION);
}

void require_person_sprites(bool high) {
    const int32_t result = high ? load_person_sprites_high() : load_person_sprites_low();
    if (result != SPRITE_BANK_READY) quit_to_dos();
}

void require_anim_sprites() {
    if (load_anim_sprites() != SPRITE_BANK_READY) quit_to_dos();
}

int32_t load_anim_sprites() {
    char table_name[32];
    char data_name[32];
    std::snprintf(table_name, sizeof table_name, "data/mspr-%d.tab", anim_sprite_bank);
    std::snprintf(data_name, sizeof data_name, "data/mspr-%d.dat", anim_sprite_bank);
    return replace_sprite_bank(load_list[LOAD_ANIM_SPRITE_TABLE], load_list[LOAD_ANIM_SPRITE_DATA],
                               table_name, data_name, anim_sprites_needed());
}

AudioOptions game_audio_options() {
    return {
        .ini_folder = "Sound",
        .driver_folder = "Sound",
        .data_folder = "Sound",
        .sound_type = 1622,
        .wanted = 3,
        .channel_count = 10,
        .pan_enabled = 1,
        .preference_17_default = 1,
        .layer_mode = 0,
        .load_sounds_off = 1,
        .load_music_off = 0,
        .soundfont_preloaded = 1,
        .stream_enabled = 0,
        .cd_audio_enabled = 1,
    };
}

void start_sound(const AudioOptions& options) {
    init_audio(options);
    if (!get_cd_enabled()) disable_music();
    snapshot_sample_handles();
    if (get_digital_ready() && get_sound_able() && get_sound_on()) game_flags |= GAME_FLAG_SOUND;
    set_game_sound_bank(0);
}

int32_t setup_host() {
    left_pressed = 0;
    key_table[KEY_ESC] = 0;
    set_up_pointer_bank();
    if (!(game_flags & GAME_FLAG_NO_TITLE)) show_title_picture();
    open_fli_animation(kFilmPlayType);
    uint8_t* bonus_page = texture_pages[kBonusGamePage];
    reset_bonus_game(0, 0, 0, 0, bonus_page ? bonus_page + kBonusGameAreaOffset : nullptr);
    install_movie_memory_hooks();
    install_audio_hooks();
    start_keyboard();
    init_mouse(game_pointer(), kPointerRatio, kPointerRatio);
    set_pointer_sprite(nullptr);
    // Held once the keys and the mouse can end it, and before the sound starts, whose timers
    // would otherwise find the time of the wait gone at once.
    hold_title_picture();
    set_up_anim_bank();
    set_up_people_bank();
    // Missing, the table is made from the palette; damaged, it has been named.
    if (make_ghost_table(palette, kViewGhostPercent, kGhostTableFile) < 0) quit_to_dos();
    lay_out_main_buffer();
    start_sound();
    load_sound_bank(0);
    load_music_bank(0);
    reset_fli_slots();
    init_mouse(game_pointer(), kPointerRatio, kPointerRatio);
    if (front_end_start) set_pointer_sprite(nullptr);
    return 1;
}

void shutdown_host() {
    stop_cd_audio();
    set_game_sound_bank(1);
    shutdown_audio();
    free_level_arrays();
    unrelocate_sprites(anim_sprites, anim_sprites_end, anim_sprite_data);
    unrelocate_sprites(pointer_sprites, pointer_sprites_end, pointer_sprite_data);
    close_mouse();
    stop_keyboard();
    restore_video_mode();
    close_transport();
}
