#include "game/start_up.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio_hooks.h"
#include "audio/fli_player.h"
#include "audio/movie/movie_alloc.h"
#include "game/host_services.h"
#include "game/movie_memory.h"
#include "game/start_up_load_list.h"
#include "gfx/fonts.h"
#include "gfx/game_sprite_banks.h"
#include "gfx/key_codes.h"
#include "gfx/keyboard.h"
#include "gfx/mouse_pointer.h"
#include "gfx/palette.h"
#include "gfx/screen_state.h"
#include "platform/address_space.h"
#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/keyboard_controller.h"
#include "platform/mouse_driver.h"
#include "shell/animation_tables.h"
#include "shell/configuration.h"
#include "shell/missions.h"
#include "shell/player_settings.h"
#include "shell/texture_pages.h"
#include "start_up_fixture.h"
#include "tests/fixtures/colour_files.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/demo_front_end.h"
#include "tests/fixtures/missions_file_builder.h"
#include "tests/fixtures/prototype_file_builder.h"
#include "tests/fixtures/rnc_packer.h"
#include "tests/fixtures/sprite_bank_builder.h"
#include "view/view_hooks.h"

namespace {

using fixtures::Bytes;

constexpr uint32_t kTitleBytes = 640 * 480;
constexpr uint64_t kSecond = 1000000;

std::vector<uint8_t> bytes_at(const void* start, size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(start);
    return std::vector<uint8_t>(bytes, bytes + count);
}

uint32_t record_count(const Sprite* first, const Sprite* end) {
    return static_cast<uint32_t>(end - first);
}

// A relocated record holds the linear address of its rows inside the pixel file.
bool relocated_into(const Sprite& sprite, const uint8_t* data, uint32_t data_length) {
    const uint32_t base = ptr_to_linear(data);
    return base != 0 && sprite.data >= base && sprite.data <= base + data_length;
}

TEST_F(StartUpTest, TheTitlePictureIsOnTheScreenInItsOwnColours) {
    start();
    const VideoPicture picture = video_picture();
    EXPECT_EQ(picture.geometry.width, 640);
    EXPECT_EQ(picture.geometry.height, 480);
    const std::vector<uint8_t> title = demo_file("qdata/title-00.dat");
    ASSERT_EQ(title.size(), kTitleBytes);
    EXPECT_EQ(screen_pixels(), title);
    EXPECT_EQ(dac_colours(), demo_file("qdata/title-00.pal"));
    EXPECT_EQ(screen_mode, MODE_640_480_8);
}

TEST_F(StartUpTest, TheViewShowsTheFilmAndMoviesTakeTheirMemoryFromTheMapArea) {
    start();
    EXPECT_TRUE(game_flags & GAME_FLAG_FILM_FRAMES);  // the demo's films are there
    const Bytes before = bytes_at(texture_pages[4], 256 * 48);
    open_fli_animation(FLI_FILM);
    view_hooks.play_film_frame();
    EXPECT_EQ(fli_slots[0].frames_shown, 1);
    EXPECT_NE(bytes_at(texture_pages[4], 256 * 48), before);

    auto* block = static_cast<uint8_t*>(movie_alloc(1000));
    ASSERT_NE(block, nullptr);
    EXPECT_GE(block, map_file_buffer);
    EXPECT_LT(block, map_file_buffer + movie_memory_used);
    audio_hooks.reset_movie_memory();
    EXPECT_EQ(movie_memory_used, 0);
    reset_fli_slots();
}

TEST_F(StartUpTest, WithoutTheTitleNoScreenModeIsSet) {
    game_flags |= GAME_FLAG_NO_TITLE;
    start();
    EXPECT_EQ(screen_mode_set, 0);
    EXPECT_EQ(display_state, DISPLAY_STATE_FRONT_END);
    EXPECT_LT(clock_microseconds(), kSecond);  // nothing to hold
}

TEST_F(StartUpTest, NobodySeesTheTitleWithoutADisplaySoItIsNotHeld) {
    start();
    EXPECT_LT(clock_microseconds(), kSecond);
    EXPECT_EQ(screen_pixels(), demo_file("qdata/title-00.dat"));
}

// Start-up takes a moment here: where a person sees the screen, the title is held until three
// seconds after it came, or until a key or a click, which the screen after it does not take.
// Where nobody sees it, the time goes on as without the title.
TEST_F(StartUpTest, TheTitlePictureStaysThreeSecondsUnlessAKeyOrAClickEndsIt) {
    host_->set_screen_seen(true);
    start();
    EXPECT_GE(clock_microseconds(), 3 * kSecond);
    EXPECT_LT(clock_microseconds(), 3 * kSecond + kSecond / 10);
    EXPECT_EQ(screen_pixels(), demo_file("qdata/title-00.dat"));
}

TEST_F(StartUpTest, AKeyOrAClickEndsTheTitleSooner) {
    for (const bool key : {true, false}) {
        SCOPED_TRACE(key ? "key" : "click");
        if (!key) {
            take_down_machine();
            bring_up_machine();
        }
        host_->at(kSecond, [key] {
            if (key)
                keyboard_controller_press(KEY_ESC);
            else
                mouse_driver_press(MOUSE_LEFT);
        });
        attach_input_devices();
        host_->set_screen_seen(true);
        start();
        EXPECT_GE(clock_microseconds(), kSecond);
        EXPECT_LT(clock_microseconds(), kSecond + kSecond / 10);
        EXPECT_EQ(key_table[KEY_ESC], 0);
        EXPECT_EQ(left_pressed, 0);
        if (key) keyboard_controller_release(KEY_ESC);
    }
}

TEST_F(StartUpTest, TheLoadListFilesAreLoadedWhole) {
    start();
    EXPECT_EQ(bytes_at(palette, kPaletteBytes), demo_file("qdata/pal.pal"));
    const std::vector<uint8_t> frames = demo_file("data/nfra-0.ani");
    EXPECT_EQ(bytes_at(anim_frames, frames.size()), frames);
    EXPECT_EQ(anim_frames_end, anim_frames + frames.size());
    EXPECT_EQ(anim_starts_end - anim_starts,
              static_cast<ptrdiff_t>(demo_file("data/nsta-0.ani").size() / 2));
    ASSERT_NE(vbe_info_buffer, nullptr);
    EXPECT_LT(ptr_to_linear(vbe_info_buffer), kConventionalMemoryTop);
    ASSERT_NE(back_buffer, nullptr);
}

TEST_F(StartUpTest, TheBanksAreRelocatedAndTheGamePointerIsEmpty) {
    start();
    ASSERT_EQ(record_count(pointer_sprites, pointer_sprites_end),
              demo_file("data/pointers.tab").size() / 6);
    EXPECT_EQ(pointer_sprites[1].width, 0);
    EXPECT_EQ(pointer_sprites[1].height, 0);
    const uint32_t pointer_bytes = static_cast<uint32_t>(demo_file("data/pointers.dat").size());
    EXPECT_TRUE(relocated_into(pointer_sprites[2], pointer_sprite_data, pointer_bytes));
    const uint32_t font_bytes = static_cast<uint32_t>(demo_file("data/font0-0.dat").size());
    EXPECT_TRUE(relocated_into(font_sprites['A' - 31], font_sprite_data, font_bytes));
    const uint32_t anim_bytes = static_cast<uint32_t>(demo_file("data/mspr-0.dat").size());
    EXPECT_TRUE(relocated_into(anim_sprites[1], anim_sprite_data, anim_bytes));
    // The font's first glyph row codes are those of the file at the record's offset.
    EXPECT_EQ(set_current_font(font_sprites, font_sprites_end), 1);
    EXPECT_GT(get_text_width("DEMO"), 0);
}

TEST_F(StartUpTest, ThePeopleBankIsTheLowResolutionOne) {
    start();
    const std::vector<uint8_t> table = demo_file("data/pop1-0.tab");
    ASSERT_EQ(record_count(people_sprites, people_sprites_end), table.size() / 6);
    EXPECT_EQ(people_sprites[1].width, table[6 + 4]);
    EXPECT_EQ(people_sprites[1].height, table[6 + 5]);
    const uint32_t data_bytes = static_cast<uint32_t>(demo_file("data/pop1-0.dat").size());
    EXPECT_TRUE(relocated_into(people_sprites[1], people_sprite_data, data_bytes));
    EXPECT_EQ(panel_style, -2);
    EXPECT_EQ(anim_sprite_bank, 0);
}

TEST_F(StartUpTest, HighResolutionPeopleReplaceTheBankAndAMissingBankKeepsIt) {
    start();
    ASSERT_EQ(load_person_sprites_high(), 1);
    const std::vector<uint8_t> high = demo_file("data/pop1-1.tab");
    ASSERT_EQ(record_count(people_sprites, people_sprites_end), high.size() / 6);
    EXPECT_EQ(people_sprites[1].width, high[6 + 4]);
    EXPECT_EQ(load_list[LOAD_PEOPLE_DATA].size, demo_file("data/pop1-1.dat").size());

    Sprite* kept = people_sprites;
    panel_style = -3;  // data/pop2-0 is not in the demo
    EXPECT_LT(load_person_sprites_low(), 0);
    EXPECT_EQ(people_sprites, kept);
    EXPECT_EQ(people_sprites[1].width, high[6 + 4]);
}

TEST_F(StartUpTest, TheLevelArraysLieInTheMainBuffer) {
    start();
    ASSERT_NE(main_buffer, nullptr);
    const uint8_t* end = main_buffer + memory_pool_size;
    for (const LevelArray* entry = memory_arena_table; entry->pointer; ++entry) {
        SCOPED_TRACE(entry->name);
        ASSERT_NE(entry->placed, nullptr);
        const bool in_main = entry->placed >= main_buffer && entry->placed < end;
        const bool in_slack =
            texture_block && entry->placed >= texture_block && entry->placed < texture_pages[0];
        EXPECT_TRUE(in_main || in_slack);
    }
    EXPECT_EQ(memory_pool_size, kDefaultMemoryPoolSize);
}

TEST_F(StartUpTest, TheLanguageTextIsSplitIntoItsStrings) {
    start();
    const std::vector<std::string> texts = fixtures::demo_language_strings();
    EXPECT_STREQ(language_strings[0], texts[0].c_str());
    EXPECT_STREQ(language_strings[652], texts[652].c_str());
}

TEST_F(StartUpTest, TheLocalPlayerTakesAllFourAgents) {
    start();
    EXPECT_EQ(players[local_player].chosen_agents, 15);
}

// A mission started straight away begins in the mission view, in the mode of the switches
// (-h the large screen, else the small one) whether the title was shown or not (-q): the
// title's own large screen does not stay, and without it a mode is set all the same.
TEST_F(StartUpTest, ADirectStartOfAMissionBeginsInTheMissionViewInItsSwitchesMode) {
    fixtures::MissionsFileSpec campaign;
    campaign.missions.resize(3);
    campaign.missions[2].map = 1;
    campaign.missions[2].level = 1;
    campaign.objectives.resize(1);
    struct Case {
        const char* switches;
        bool title, large;
        int32_t width, height;
    };
    const Case cases[] = {{"-m2", true, false, 320, 200},
                          {"-m2 -q", false, false, 320, 200},
                          {"-m2 -h", true, true, 640, 480},
                          {"-m2 -h -q", false, true, 640, 480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches);
        if (&c != &cases[0]) {
            take_down_machine();
            bring_up_machine();
        }
        ASSERT_TRUE(fixtures::write_missions_file(dir.host("levels/all000.mis"), campaign));
        skip_menus = 1;
        front_end_start = 0;
        map_number = current_mission = 2;
        if (!c.title) game_flags |= GAME_FLAG_NO_TITLE;
        if (c.large) screen_mode = MODE_640_480_8;
        start();
        EXPECT_EQ(display_state, DISPLAY_STATE_MISSION);
        EXPECT_EQ(screen_mode, c.large ? MODE_640_480_8 : MODE_320_200_8);
        EXPECT_EQ(high_resolution_mission, c.large ? 1 : 0);
        const VideoPicture picture = video_picture();
        EXPECT_EQ(picture.geometry.width, c.width);
        EXPECT_EQ(picture.geometry.height, c.height);
        // Without the front end the screen is cleared and shows the game's palette.
        EXPECT_EQ(dac_colours(), demo_file("qdata/pal.pal"));
        EXPECT_EQ(screen_pixels(),
                  std::vector<uint8_t>(static_cast<size_t>(c.width * c.height), 0));
    }
}

TEST_F(StartUpTest, MissionZeroStartsInTheFrontEnd) {
    skip_menus = 1;
    front_end_start = 0;
    map_number = current_mission = 0;
    start();
    EXPECT_EQ(display_state, DISPLAY_STATE_FRONT_END);
}

// Hashes of everything start-up loaded into memory, to compare two start-ups.
struct LoadedMemory {
    std::vector<uint8_t> main, pages, list;
};

LoadedMemory loaded_memory() {
    LoadedMemory memory;
    memory.main = bytes_at(main_buffer, static_cast<size_t>(memory_pool_size));
    memory.pages = bytes_at(texture_pages[0], size_t{texture_page_max + 1u} * kTexturePageSize);
    for (int entry = 0; entry < LOAD_LIST_ENTRIES; ++entry) {
        const std::vector<uint8_t> bytes =
            bytes_at(load_entry_data(&load_list[entry]), load_list[entry].size);
        memory.list.insert(memory.list.end(), bytes.begin(), bytes.end());
    }
    return memory;
}

TEST_F(StartUpTest, RebuildingTheColourTablesWritesThemAndDamagesNothingLoaded) {
    // Shade rows that differ from the demo's: colour c at shade s is (c + s) & 255.
    Bytes fade(320 * 64, 0);
    for (int s = 0; s < 64; ++s)
        for (int c = 0; c < 256; ++c) fade[s * 320 + c] = static_cast<uint8_t>((c + s) & 255);
    dir.write("data/fade.dat", fade);
    const std::vector<uint8_t> translucency = demo_file("data/vntghost.tab");

    start();
    const LoadedMemory plain = loaded_memory();
    take_down_machine();
    bring_up_machine();
    rebuild_tables = 2;
    start();
    const LoadedMemory rebuilt = loaded_memory();

    EXPECT_TRUE(plain.main == rebuilt.main);
    EXPECT_TRUE(plain.pages == rebuilt.pages);
    EXPECT_TRUE(plain.list == rebuilt.list);
    const std::vector<uint8_t> tables = demo_file("data/tables.dat");
    ASSERT_EQ(tables.size(), 84224u);
    for (int s = 0; s < 64; s += 9) {
        for (int c = 0; c < 256; c += 17) EXPECT_EQ(tables[s * 256 + c], (c + s) & 255);
    }
    EXPECT_TRUE(std::vector<uint8_t>(tables.begin() + 16384, tables.begin() + 16384 + 65536) ==
                translucency);
}

TEST_F(StartUpTest, ShutdownGivesBackEverythingStartUpTook) {
    start();
    shut_down_game();
    free_language_text();
    EXPECT_EQ(memory_statistics.used, 0u);
    EXPECT_EQ(back_buffer, nullptr);
    EXPECT_EQ(palette, nullptr);
    EXPECT_EQ(people_sprites, nullptr);
    EXPECT_EQ(main_buffer, nullptr);
    EXPECT_EQ(screen_mode_set, 0);
}

// Start-ups that cannot go on say why and end the program with exit code 1.
struct BrokenData {
    const char* what;
    const char* file;  // replaced (or removed when bytes is null)
    std::vector<uint8_t> (*bytes)();
    const char* message;  // a regular expression
};

std::vector<uint8_t> empty() {
    return {};
}
std::vector<uint8_t> short_palette() {
    return std::vector<uint8_t>(700, 1);
}
std::vector<uint8_t> broken_frames() {
    return std::vector<uint8_t>(13, 0);
}
std::vector<uint8_t> table_past_its_pixels() {
    SpriteBankBuilder bank;
    bank.add_record(0, 0, 0);
    bank.add_record(100000, 8, 8);
    // Empty glyphs for the codes after the space, so that only the space's record is wrong.
    for (int code = 33; code <= 255; ++code) bank.add_record(0, 0, 0);
    return bank.files().table;
}
std::vector<uint8_t> one_pointer() {
    SpriteBankBuilder bank;
    bank.add_record(0, 0, 0);
    return bank.files().table;
}

std::vector<uint8_t> thousand_bytes() {
    return std::vector<uint8_t>(1000, 7);
}
std::vector<uint8_t> prototypes_cut_short() {
    std::vector<uint8_t> whole = PrototypeFileBuilder::cube(64, 1).bytes();
    whole.resize(whole.size() - 1);
    return whole;
}
// A whole page, packed, whose check value no longer matches what it unpacks to.
std::vector<uint8_t> page_failing_its_check() {
    std::vector<uint8_t> packed = rnc_pack(std::vector<uint8_t>(65536, 3));
    packed[kRncUnpackedCrcAt] ^= 0xFF;
    return packed;
}

const BrokenData kBrokenData[] = {
    {"no texture pages", "data/tex00.dat", nullptr, "ERROR: File data/tex00.dat: it is missing\\."},
    {"too few texture pages", "data/tex05.dat", nullptr,
     "ERROR: File data/tex05.dat: it is missing\\."},
    {"a short ground page", "data/tex00.dat", thousand_bytes,
     "ERROR: File data/tex00.dat: 1000 bytes, not one page of 65536\\."},
    {"a page failing its check value", "data/tex05.dat", page_failing_its_check,
     "ERROR: File data/tex05.dat: what it unpacks to does not match its check value\\."},
    {"no colour tables", "data/tables.dat", nullptr,
     "ERROR: File data/tables.dat: it is missing\\."},
    {"short colour tables", "data/tables.dat", thousand_bytes,
     "ERROR: File data/tables.dat: 1000 bytes, not 84224\\."},
    {"no prototypes", "qdata/primveh.obj", nullptr,
     "ERROR: File qdata/primveh.obj: it is missing\\."},
    {"short prototypes", "qdata/primveh.obj", broken_frames,
     "ERROR: File qdata/primveh.obj: it is shorter than its header\\."},
    {"prototypes cut short", "qdata/primveh.obj", prototypes_cut_short,
     "ERROR: File qdata/primveh.obj: it is shorter than the records its header counts\\."},
    {"no walk surfaces", "data/textwalk.dat", nullptr, "textwalk.dat: it is missing\\."},
    {"short walk surfaces", "data/textwalk.dat", broken_frames,
     "textwalk.dat: 13 bytes, not 640\\."},
    {"a missing font", "data/font0-0.tab", nullptr,
     "ERROR: File data/font0-0.tab: it is missing\\.\nPress return to continue"},
    {"an empty pointer file", "data/pointers.dat", empty,
     "ERROR: File data/pointers.dat: it is empty\\.\nPress return to continue"},
    {"a short palette", "qdata/pal.pal", short_palette, "qdata/pal.pal: 700 bytes, not 768"},
    {"a frame table cut inside a record", "data/nfra-0.ani", broken_frames,
     "data/nfra-0.ani: 13 bytes is not a whole number of 8-byte records"},
    {"a font record beyond its pixels", "data/font0-0.tab", table_past_its_pixels,
     "ERROR: File data/font0-0.tab: a record points beyond the pixel file"},
    {"no game pointer", "data/pointers.tab", one_pointer,
     "ERROR: File data/pointers.tab: 1 sprites, but the pointer shapes use 9\\."},
    {"no low-resolution people", "data/pop1-0.dat", nullptr, "data/pop1-0"},
};

TEST_F(StartUpTest, BrokenDataEndsTheProgramWithItsMessage) {
    for (const BrokenData& broken : kBrokenData) {
        SCOPED_TRACE(broken.what);
        const std::vector<uint8_t> original = demo_file(broken.file);
        if (broken.bytes) {
            dir.write(broken.file, broken.bytes());
        } else {
            std::filesystem::remove(dir.host(broken.file));
        }
        EXPECT_EXIT(start(), ::testing::ExitedWithCode(1), broken.message);
        dir.write(broken.file, original);
    }
}

TEST_F(StartUpTest, MemoryThatCannotBeHadEndsTheProgramWithItsMessage) {
    memory_pool_size = 0x7FFFFFF0;
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(1), "ERROR: Allocation main buffer\\.");
    memory_pool_size = 1000000;
    EXPECT_EXIT(start(), ::testing::ExitedWithCode(1), "ERROR: Allocation [a-z_0-9]+\\.");
}

void set_u16(std::vector<uint8_t>& table, size_t at, uint16_t value) {
    table[at] = static_cast<uint8_t>(value);
    table[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Which animation file a start past the frames blames. The tables hold animations of one frame
// each that go round on themselves, as many a still picture's does: frame f links to f, and
// animation a starts at frame a.
class AnimationTablesCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (uint32_t f = 0; f < kAnimStartsNamed; ++f) {
            starts.push_back(static_cast<uint16_t>(f));
            const uint8_t frame[8] = {
                0, 0, 0, 0, 1, 0, static_cast<uint8_t>(f), static_cast<uint8_t>(f >> 8)};
            frames.insert(frames.end(), frame, frame + 8);
        }
    }
    void TearDown() override {
        anim_starts = anim_starts_end = nullptr;
        anim_frames = anim_frames_end = nullptr;
        anim_elements = anim_elements_end = nullptr;
    }
    void lay_out(size_t frame_bytes) {
        anim_starts = starts.data();
        anim_starts_end = starts.data() + starts.size();
        anim_frames = frames.data();
        anim_frames_end = frames.data() + frame_bytes;
    }
    // Frame f begins with element f + 1, a chain of its own of one element (element 0 is the
    // chains' end), and the elements' table keeps its first `kept` elements.
    void give_each_frame_an_element(uint32_t kept) {
        elements.assign(size_t{kAnimStartsNamed + 1} * kAnimElementBytes, 0);
        for (uint32_t f = 0; f < kAnimStartsNamed; ++f) {
            frames[f * 8] = static_cast<uint8_t>(f + 1);
            frames[f * 8 + 1] = static_cast<uint8_t>((f + 1) >> 8);
        }
        anim_elements = elements.data();
        anim_elements_end = elements.data() + size_t{kept} * kAnimElementBytes;
    }
    std::vector<uint16_t> starts;
    std::vector<uint8_t> frames;
    std::vector<uint8_t> elements;
};

TEST_F(AnimationTablesCheckTest, WholeTablesHoldTogether) {
    lay_out(frames.size());
    EXPECT_EQ(check_animation_tables().fault, AnimTableFault::kNone);
}

// One start word spoiled: the starts' own record is wrong.
TEST_F(AnimationTablesCheckTest, ASpoiledStartBlamesTheStarts) {
    starts[500] = 0xFFFF;
    lay_out(frames.size());
    EXPECT_EQ(check_animation_tables().fault, AnimTableFault::kStarts);
}

// The frame file cut short between two animations: every animation after the cut starts past
// the frames left, and it is the frame file that lost them, though the frames left link only
// among themselves.
TEST_F(AnimationTablesCheckTest, AFrameFileCutBetweenAnimationsBlamesTheFrames) {
    lay_out(1000 * 8);
    const AnimTablesCheck check = check_animation_tables();
    EXPECT_EQ(check.fault, AnimTableFault::kFrames) << check.why;
}

// Animations of two frames that start at their second, so that a cut between two of them
// leaves the next one starting a frame past the end: at every such cut the frame file is at
// fault, and a cut inside one leaves its first frame linking past the end.
TEST_F(AnimationTablesCheckTest, AFrameFileCutBeforeAnAnimationStartingAtItsSecondFrame) {
    frames.clear();
    for (uint32_t a = 0; a < kAnimStartsNamed; ++a) {
        starts[a] = static_cast<uint16_t>(2 * a + 1);
        for (const uint32_t next : {2 * a + 1, 2 * a}) {
            const uint8_t frame[8] = {
                0, 0, 0, 0, 0, 0, static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8)};
            frames.insert(frames.end(), frame, frame + 8);
        }
    }
    lay_out(frames.size());
    ASSERT_EQ(check_animation_tables().fault, AnimTableFault::kNone);
    for (const uint32_t kept : {1u, 2u, 3u, 14u, 999u, 2 * kAnimStartsNamed - 2}) {
        lay_out(kept * 8);
        const AnimTablesCheck check = check_animation_tables();
        EXPECT_EQ(check.fault, AnimTableFault::kFrames) << kept << " frames: " << check.why;
    }
}

// Every chain stays inside the tables, or the view would draw nothing of it: a frame that goes
// on past the frames, or begins with an element past the elements, is the frames' fault; an
// element that goes on past the elements, or the elements cut between two chains (the lowest
// element named past them the one just after them), the elements'.
TEST_F(AnimationTablesCheckTest, AChainLeavingTheTablesBlamesTheTableItLeaves) {
    constexpr uint32_t kAll = kAnimStartsNamed + 1;
    using Spoil = void (*)(std::vector<uint8_t> & frames, std::vector<uint8_t> & elements);
    const struct {
        const char* name;
        Spoil spoil;
        uint32_t elements_kept;
        AnimTableFault fault;
        const char* why;
    } cases[] = {
        {"whole", [](auto&, auto&) {}, kAll, AnimTableFault::kNone, ""},
        {"a frame going on past the frames",
         [](auto& f, auto&) { set_u16(f, 700 * 8 + kAnimFrameNext, kAnimStartsNamed); }, kAll,
         AnimTableFault::kFrames, "frame 700 goes on to frame 1536, past the 1536 frames"},
        {"a frame beginning past the elements", [](auto& f, auto&) { set_u16(f, 900 * 8, 40000); },
         kAll, AnimTableFault::kFrames,
         "frame 900 begins with element 40000, past the 1537 elements"},
        {"frames beginning past the elements, the lowest just after them",
         [](auto& f, auto&) {
             set_u16(f, 6 * 8, 60000);
             set_u16(f, 5 * 8, kAll);
         },
         kAll, AnimTableFault::kElements, "1537 elements, but frame 5 begins with element 1537"},
        {"an element going on past the elements",
         [](auto&, auto& e) { set_u16(e, 300 * kAnimElementBytes + kAnimElementNext, 2000); }, kAll,
         AnimTableFault::kElements, "element 300 goes on to element 2000, past the 1537 elements"},
        {"one frame beginning with the element just after them",
         [](auto& f, auto&) { set_u16(f, 300 * 8, kAll); }, kAll, AnimTableFault::kFrames,
         "frame 300 begins with element 1537, past the 1537 elements"},
        {"element 0, which no chain reaches, going on past the elements",
         [](auto&, auto& e) { set_u16(e, kAnimElementNext, 5000); }, kAll, AnimTableFault::kNone,
         ""},
        {"the elements cut between two chains", [](auto&, auto&) {}, 1001,
         AnimTableFault::kElements, "1001 elements, but frame 1000 begins with element 1001"},
    };
    const std::vector<uint8_t> whole_frames = frames;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frames = whole_frames;
        give_each_frame_an_element(c.elements_kept);
        c.spoil(frames, elements);
        lay_out(frames.size());
        const AnimTablesCheck check = check_animation_tables();
        EXPECT_EQ(check.fault, c.fault) << check.why;
        EXPECT_STREQ(check.why, c.why);
    }
}

// Starts overwritten with noise: most lie far past the frames, and those left inside reach few
// of them. The starts are at fault, not the frames, which are whole.
TEST_F(AnimationTablesCheckTest, StartsSpoiledThroughoutBlameTheStarts) {
    uint32_t noise = 12345;
    for (uint16_t& start : starts) {
        noise = noise * 1103515245u + 12345u;
        start = static_cast<uint16_t>(noise >> 16);
    }
    lay_out(frames.size());
    const AnimTablesCheck check = check_animation_tables();
    EXPECT_EQ(check.fault, AnimTableFault::kStarts) << check.why;
}

}  // namespace
