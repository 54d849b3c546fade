#include "game/start_up.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "frontend/campaign_state.h"
#include "game/audio_links.h"
#include "game/front_end_links.h"
#include "game/host_services.h"
#include "game/maintainer_facilities.h"
#include "game/mission_overlay_links.h"
#include "game/mission_start.h"
#include "game/mission_ui_links.h"
#include "game/network_start.h"
#include "game/player_options.h"
#include "game/recordings.h"
#include "game/screen_setup.h"
#include "game/sim_hook_setup.h"
#include "game/sprite_bank_loading.h"
#include "game/start_up_load_list.h"
#include "game/world_state_setup.h"
#include "gfx/colour_tables_load.h"
#include "gfx/palette.h"
#include "gfx/screen_state.h"
#include "gfx/sprite_banks.h"
#include "mission_ui/mission_keys.h"
#include "shell/animation_tables.h"
#include "shell/configuration.h"
#include "shell/data_file_loading.h"
#include "shell/frame_state.h"
#include "shell/level_arrays.h"
#include "shell/memory_manager.h"
#include "shell/missions.h"
#include "shell/packed_files.h"
#include "shell/person_kinds.h"
#include "shell/players.h"
#include "shell/prototype_objects.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "shell/thing_pools.h"
#include "shell/world_objects.h"
#include "sim/debris.h"
#include "sim/effect_detail.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/person_stats.h"
#include "sim/sim_services.h"
#include "view/camera.h"
#include "view/lighting.h"
#include "view/silhouette_page.h"
#include "view/thing_drawing.h"

namespace {

// The screen mode the switches ask for (-h the large screen, else the small one), kept from
// before the title picture sets the large one for itself.
uint16_t switches_mode = MODE_320_200_8;

// Pages 0 to 5 have fixed roles (ground, fly-over, doors, overlays and the bonus game,
// films); a game without them cannot draw its city or its screens.
constexpr int kTexturePagesNeeded = 6;
// Record 1 gives the space and the line height; the glyph of code c is record c - 31, and any
// code from the space up may be shown.
constexpr SpritesNeeded kFontSpritesNeeded{256 - 31, "the text characters use"};
constexpr uint16_t kObjectScale = 64;
constexpr uint16_t kVehiclePrototypeBase = 1000;
constexpr char kColourTablesFile[] = "data/tables.dat";

struct RecordSize {
    StartUpLoadEntry entry;
    uint32_t bytes;
};
// The animation tables are read record by record up to their end pointers.
constexpr RecordSize kAnimationRecords[] = {
    {LOAD_ANIM_STARTS, 2},
    {LOAD_ANIM_FRAMES, 8},
    {LOAD_ANIM_ELEMENTS, 10},
};

void allocate_main_buffer() {
    main_buffer =
        memory_pool_size > 0
            ? static_cast<uint8_t*>(allocate_memory(static_cast<uint32_t>(memory_pool_size)))
            : nullptr;
    if (!main_buffer) stop_start_up("ERROR: Allocation main buffer.");
}

// The pages stop at the first missing file: those after it are not used, which is said.
void tell_of_unused_pages() {
    int count = 0;
    while (count < kMaxTexturePages && texture_pages[count]) ++count;
    char later[32];
    for (int page = count + 1; page < kMaxTexturePages; ++page) {
        std::snprintf(later, sizeof later, "data/tex%02d.dat", page);
        if (packed_file_length(later) < 0) continue;
        std::fprintf(stderr,
                     "game: data/tex%02d.dat is missing; the texture pages from it on are not "
                     "used, though %s is there.\n",
                     count, later);
        return;
    }
}

void load_required_texture_pages() {
    const uint8_t quit_before = quit_game;
    load_texture_pages();
    if (quit_game && !quit_before) stop_start_up("ERROR: Allocation texture pages.");
    for (int page = 0; page < kTexturePagesNeeded; ++page) {
        if (!texture_pages[page])
            stop_start_up("ERROR: File data/tex%02d.dat: it is missing.", page);
    }
    // The pages after those are taken as far as their files go, but one that is there and
    // damaged would show as garbage wherever a level names it.
    for (int page = 0; page < kMaxTexturePages && texture_pages[page]; ++page)
        if (!texture_page_whole(page)) quit_to_dos();  // named with its reason
    tell_of_unused_pages();
}

void require_whole_records(const LoadListEntry& entry, uint32_t record_bytes) {
    if (entry.size % record_bytes == 0) return;
    report_bad_data_file(entry.name, "%u bytes is not a whole number of %u-byte records",
                         entry.size, record_bytes);
    quit_to_dos();
}

void require_whole_animations() {
    const AnimTablesCheck check = check_animation_tables();
    if (check.fault == AnimTableFault::kNone) return;
    const StartUpLoadEntry table = check.fault == AnimTableFault::kStarts   ? LOAD_ANIM_STARTS
                                   : check.fault == AnimTableFault::kFrames ? LOAD_ANIM_FRAMES
                                                                            : LOAD_ANIM_ELEMENTS;
    report_bad_data_file(load_list[table].name, "%s", check.why);
    quit_to_dos();
}

void load_start_up_files() {
    const uint16_t failures = load_data_files(load_list);
    if (failures != 0)
        stop_start_up("game: cannot start: %u of its data files could not be loaded.", failures);
    const LoadListEntry& colours = load_list[LOAD_PALETTE];
    if (colours.size != kPaletteBytes) {
        report_bad_data_file(colours.name, "%u bytes, not %d", colours.size, kPaletteBytes);
        quit_to_dos();
    }
    keep_palette_file_within_dac(colours.name, palette);
    for (const RecordSize& table : kAnimationRecords)
        require_whole_records(load_list[table.entry], table.bytes);
    require_whole_animations();
}

void set_up_font_bank() {
    if (relocate_loaded_bank(load_list[LOAD_FONT_TABLE], load_list[LOAD_FONT_DATA],
                             kFontSpritesNeeded) != SPRITE_BANK_READY) {
        quit_to_dos();  // the refusal has been reported with its reason
    }
}

void prepare_world_data() {
    object_scale_x = kObjectScale;
    object_scale_y = kObjectScale;
    object_scale_z = kObjectScale;
    vehicle_prototype_base = kVehiclePrototypeBase;
    // Both are named with their reason when they cannot be read.
    if (load_prototype_objects(kPrototypeFile) != 1 || load_walk_surface_table() != 1)
        quit_to_dos();
    display_state = DISPLAY_STATE_FRONT_END;
    distance_shading = 1;
}

// Without its tables every shaded pixel would be colour 0; only -f, which writes them anew, may
// start without them.
void load_required_colour_tables() {
    if (load_colour_tables() == 1 || rebuild_tables == 2) return;
    if (packed_file_length(kColourTablesFile) < 0 && !packed_length_failure())
        stop_start_up("ERROR: File %s: it is missing.", kColourTablesFile);
    quit_to_dos();  // damaged: named with its reason
}

// Every text the game shows has its string: a language text cut short would leave the labels
// past its end blank.
void require_whole_language_text() {
    if (!split_whole_language_text()) quit_to_dos();
}

// The people's kinds have built-in values to fall back on; the missions file has none. A
// damaged file of either has been named with its reason.
void load_campaign_files() {
    const int32_t kinds = load_person_kinds();
    if (kinds < 0) quit_to_dos();
    if (kinds == 0)
        std::fprintf(stderr,
                     "game: data/peepdefs.dat is missing; people take the built-in "
                     "kinds.\n");
    const DataFileResult missions_read = load_missions(0);
    if (missions_read == DataFileResult::kMissing)
        stop_start_up("ERROR: File levels/all000.mis: it is missing.");
    if (missions_read == DataFileResult::kRefused) quit_to_dos();
}

// The rebuild asked for with -f: a failure has been reported for the file it concerns (the
// fade picture read, or the tables written, whose old file is kept) and ends the game.
void rebuild_tables_from_fade() {
    if (rebuild_colour_tables() != 1) quit_to_dos();
}

}  // namespace

bool split_whole_language_text() {
    const uint32_t held = split_language_strings();
    if (held == static_cast<uint32_t>(kLanguageStringCount)) return true;
    report_bad_data_file(language_text_name(), "it holds %u strings, not %d", held,
                         kLanguageStringCount);
    return false;
}

void show_command_line_mission() {
    // The mission plays in the switches' mode, laid out for it from its first frame: the
    // title picture may have left the large screen on, and without the title (-q) no mode has
    // been set at all.
    setup_screen_mode(switches_mode);
    // The front end builds the people's shadow page at its first entry; a mission started
    // straight away never passes there. The page is drawn on the screen, which now has a mode.
    build_person_texture_page();
    // Neither the title nor the page is left where the panel leaves gaps.
    clear_and_present_screen();
    lay_out_mission_for_screen();
    // Start-up's own opening of the film is undone when it resets the players' slots; the
    // front end opens it again at every launch, which a mission started straight away never
    // passes either, so its city's screens would stay still.
    start_city_film();
}

void init_game() {
    register_world_state();
    install_sim_navigation_hooks();
    install_sim_hooks();
    connect_mission_overlays();
    // People take their kinds' statistics and animations from the first level on.
    install_person_stats_hooks();
    connect_front_end();
    connect_mission_ui();
    connect_network();
    allocate_main_buffer();
    load_required_texture_pages();
    load_start_up_files();
    init_explosion_pools();
    init_debris_pool();
    set_effect_detail(0);
    init_fire_pool();
    projectile_object_count = 0;
    load_required_colour_tables();
    require_whole_language_text();
    switches_mode = screen_mode;
    setup_host();
    load_options();
    setup_ui_colours();
    reset_thing_pools();
    set_up_font_bank();
    load_campaign_files();
    players[local_player < kMaxPlayers ? local_player : 0].chosen_agents = kAllFourAgents;
    if (skip_menus || front_end_start) prepare_world_data();
    init_view();
    if (!front_end_start) {
        clear_and_present_screen();
        set_palette(palette);
    }
    start_maintainer_facilities();
    check_recording_to_play_back();
    if (skip_menus && map_number != 0) {
        // A mission asked for on the command line that cannot start ends the game.
        if (start_mission(0) != 1) quit_to_dos();
        show_command_line_mission();
    }
    if (network_game || front_end_start) display_state = DISPLAY_STATE_FRONT_END;
    if (rebuild_tables == 2) rebuild_tables_from_fade();
}

void shut_down_game() {
    stop_maintainer_facilities();
    shutdown_host();
    free_texture_pages();
    free_data_files(load_list);
}

void quit_to_dos() {
    shut_down_game();
    release_all_memory();
    std::exit(1);
}

void stop_start_up(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "\n");
    quit_to_dos();
}
