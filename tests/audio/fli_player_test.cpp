// The FLI player: frames in order into their texture pages, the end of an animation and its
// repetition, prefix frames, file names by side, and damaged animations stopped safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio/fli_player.h"
#include "frontend/campaign_state.h"
#include "frontend/front_end_shapes.h"
#include "gfx/screen_state.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"
#include "shell/level_arrays.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "tests/fixtures/fli_file_builder.h"
#include "tests/gfx/game_folder.h"

namespace {

using fixtures::Bytes;
using fixtures::FliCoding;
using fixtures::FliSpec;

class FliPlayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_scratch_ = scratch_area;
        scratch_area = scratch_.data();
        for (int p = 0; p < 6; ++p) texture_pages[p] = pages_[p].data();
        reset_fli_slots();
        player_side = 0;
        game_flags |= GAME_FLAG_FILM_FRAMES;
    }
    void TearDown() override {
        for (FliPlaySlot& slot : fli_slots) {
            if (slot.file >= 0) close_file(slot.file);
        }
        reset_fli_slots();
        for (int p = 0; p < 6; ++p) texture_pages[p] = nullptr;
        scratch_area = saved_scratch_;
    }

    void write(const std::string& name, const Bytes& file) {
        fixtures::write_file_bytes(folder_.path() / name, file);
    }
    // Opens a panel animation of the given file.
    void open_panel(const std::string& name, int32_t type = FLI_PANEL) {
        std::snprintf(fli_slots[0].name, kFliNameSize, "%s", name.c_str());
        open_fli_animation(type);
    }
    // The panel picture: the animation's width x height bytes at page 5 + 32,768.
    Bytes panel_picture(const FliSpec& spec) const {
        const uint8_t* at = pages_[5].data() + 32768;
        return Bytes(at, at + size_t{spec.width} * spec.height);
    }

    std::vector<Bytes> pages_ = std::vector<Bytes>(6, Bytes(65536, 0xEE));
    Bytes scratch_ = Bytes(kScratchAreaSize);
    uint8_t* saved_scratch_ = nullptr;
    GameFolder folder_;
};

Bytes picture_of(const fixtures::FliFrameSpec& frame, const FliSpec& spec) {
    return frame.coding == FliCoding::black ? Bytes(size_t{spec.width} * spec.height, 0)
                                            : frame.pixels;
}

TEST_F(FliPlayerTest, ShowsEveryFrameThenEndsAndARepeatingTypeStartsAgain) {
    FliSpec spec = fixtures::fli_test_spec(138, 94, 10);
    spec.frames[5].coding = FliCoding::black;
    spec.frames[6].stamp_chunk = true;
    write("anim.fli", build_fli(spec));
    for (int32_t type : {FLI_PANEL, FLI_PANEL_LOOP}) {
        SCOPED_TRACE(type);
        open_panel("anim.fli", type);
        ASSERT_GE(fli_slots[0].file, 0);
        for (size_t k = 0; k < spec.frames.size(); ++k) {
            EXPECT_EQ(play_fli_frame(type), 0) << "frame " << k;
            EXPECT_EQ(panel_picture(spec), picture_of(spec.frames[k], spec)) << "frame " << k;
        }
        EXPECT_EQ(play_fli_frame(type), 1);
        if (type == FLI_PANEL) {
            EXPECT_EQ(fli_slots[0].file, -1);
            EXPECT_EQ(play_fli_frame(type), 1);
        } else {
            EXPECT_EQ(play_fli_frame(type), 0);
            EXPECT_EQ(panel_picture(spec), spec.frames[0].pixels);
        }
    }
}

// A repeating animation goes round on the file it has open, rewound to its first frame: a
// file put in its place meanwhile is not read. The film, which may choose another film each
// time round, opens the one it chose.
TEST_F(FliPlayerTest, ARepeatingAnimationGoesRoundOnItsOpenFile) {
    const FliSpec first = fixtures::fli_test_spec(64, 40, 3);
    write("anim.fli", build_fli(first));
    open_panel("anim.fli", FLI_PANEL_LOOP);
    const FliSpec other = fixtures::fli_test_spec(32, 20, 2);
    std::filesystem::remove(folder_.path() / "anim.fli");
    write("anim.fli", build_fli(other));
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < first.frames.size(); ++k) {
            EXPECT_EQ(play_fli_frame(FLI_PANEL_LOOP), 0) << "round " << round << " frame " << k;
            EXPECT_EQ(panel_picture(first), first.frames[k].pixels);
        }
        EXPECT_EQ(play_fli_frame(FLI_PANEL_LOOP), 1);
        EXPECT_GE(fli_slots[0].file, 0);
    }

    std::vector<FliSpec> films;
    for (int film = 0; film < 4; ++film) {
        films.push_back(fixtures::fli_test_spec(40, 24, 2));
        for (auto& frame : films.back().frames) frame.pixels.assign(40 * 24, 10 * film + 1);
        write("qdata/demo-1" + std::to_string(film) + ".fli", build_fli(films.back()));
    }
    open_fli_animation(FLI_FILM);
    for (int round = 0; round < 12; ++round) {
        const int film = fli_slots[0].name[12] - '0';
        ASSERT_TRUE(film >= 0 && film < 4) << fli_slots[0].name;
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(play_fli_frame(FLI_FILM), 0);
            EXPECT_EQ(pages_[4][0], 10 * film + 1) << "round " << round;
        }
        EXPECT_EQ(play_fli_frame(FLI_FILM), 1);
    }
}

// The file is read in blocks: frames that straddle a block's end, frames larger than a block
// and small frames after them all come out whole, round after round of the film.
TEST_F(FliPlayerTest, FramesAcrossTheReadBlocksComeOutWhole) {
    const FliSpec spec = fixtures::fli_test_spec(320, 198, 9);
    const Bytes file = build_fli(spec);
    ASSERT_GT(file.size(), 4u * 65536);
    for (int film = 0; film < 4; ++film)
        write("qdata/demo-1" + std::to_string(film) + ".fli", file);
    open_fli_animation(FLI_FILM);
    const size_t picture = size_t{spec.width} * spec.height;
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < spec.frames.size(); ++k) {
            ASSERT_EQ(play_fli_frame(FLI_FILM), 0) << "round " << round << " frame " << k;
            EXPECT_EQ(Bytes(pages_[4].begin(), pages_[4].begin() + picture), spec.frames[k].pixels)
                << "round " << round << " frame " << k;
        }
        EXPECT_EQ(play_fli_frame(FLI_FILM), 1);
    }
}

TEST_F(FliPlayerTest, APrefixFrameIsPassedOverForTheFrameBehindIt) {
    FliSpec spec = fixtures::fli_test_spec(64, 40, 4);
    spec.frames[2].prefix = true;
    write("anim.fli", build_fli(spec));
    open_panel("anim.fli");
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(play_fli_frame(FLI_PANEL), 0);
        EXPECT_EQ(panel_picture(spec), spec.frames[k].pixels) << "frame " << k;
    }
    EXPECT_EQ(play_fli_frame(FLI_PANEL), 1);
}

TEST_F(FliPlayerTest, EquipmentAnimationsAreNamedByItemAndSide) {
    struct Case {
        uint8_t item, side;
        const char* name;
    };
    const Case cases[] = {{5, 0, "data/equip/wep-05.fli"},
                          {40, 1, "data/equip/mod-08z.fli"},
                          {31, 2, "data/equip/wep-31b.fli"}};
    for (const Case& c : cases) {
        player_side = c.side;
        open_equipment_fli(c.item);
        EXPECT_STREQ(fli_slots[1].name, c.name);
    }
    player_side = 3;  // no side of the campaign: the name stays as it was
    open_equipment_fli(7);
    EXPECT_STREQ(fli_slots[1].name, "data/equip/wep-31b.fli");
    open_net_fli(4);
    EXPECT_STREQ(fli_slots[0].name, "data/equip/net04.fli");
}

TEST_F(FliPlayerTest, EquipmentAndFilmPlayInTheirOwnPages) {
    const FliSpec spec = fixtures::fli_test_spec(200, 140, 2);
    write("data/equip/wep-03.fli", build_fli(spec));
    for (int film = 0; film < 4; ++film)
        write("qdata/demo-1" + std::to_string(film) + ".fli", build_fli(spec));
    open_equipment_fli(3);
    open_fli_animation(FLI_FILM);
    EXPECT_EQ(play_fli_frame(FLI_EQUIPMENT), 0);
    EXPECT_EQ(play_fli_frame(FLI_FILM), 0);
    EXPECT_EQ(Bytes(pages_[5].begin(), pages_[5].begin() + 200 * 140), spec.frames[0].pixels);
    EXPECT_EQ(Bytes(pages_[4].begin(), pages_[4].begin() + 200 * 140), spec.frames[0].pixels);
    EXPECT_EQ(std::string(fli_slots[0].name).substr(0, 12), "qdata/demo-1");
}

TEST_F(FliPlayerTest, TheFrontEndShowsTheAnimationsFromTheirPageNotTheFilms) {
    const FliSpec item = fixtures::fli_test_spec(200, 140, 1);
    // The film shows another picture: the item's second.
    FliSpec film = fixtures::fli_test_spec(200, 140, 2);
    film.frames.erase(film.frames.begin());
    film.frames[0].coding = FliCoding::brun;
    film.frames[0].colour_chunk = true;
    write("data/equip/wep-03.fli", build_fli(item));
    for (int n = 0; n < 4; ++n) write("qdata/demo-1" + std::to_string(n) + ".fli", build_fli(film));
    open_equipment_fli(3);
    open_fli_animation(FLI_FILM);
    ASSERT_EQ(play_fli_frame(FLI_EQUIPMENT), 0);
    ASSERT_EQ(play_fli_frame(FLI_FILM), 0);
    ASSERT_NE(item.frames[0].pixels, film.frames[0].pixels);
    Bytes screen(640 * 480, 0);
    uint8_t* const saved = back_buffer;
    const int32_t saved_width = buffer_width, saved_height = buffer_height;
    back_buffer = screen.data();
    buffer_width = 640;
    buffer_height = 480;
    blit_equipment_animation();
    back_buffer = saved;
    buffer_width = saved_width;
    buffer_height = saved_height;
    Bytes shown;
    for (int row = 0; row < 140; ++row) {
        const uint8_t* at = screen.data() + (157 + row) * 640 + 429;
        shown.insert(shown.end(), at, at + 200);
    }
    EXPECT_EQ(shown, item.frames[0].pixels);
}

TEST_F(FliPlayerTest, ResettingTheSlotsClosesTheirFiles) {
    write("anim.fli", build_fli(fixtures::fli_test_spec(16, 8, 2)));
    open_panel("anim.fli");
    const int32_t handle = fli_slots[0].file;
    ASSERT_GE(handle, 0);
    reset_fli_slots();
    EXPECT_EQ(fli_slots[0].file, -1);
    EXPECT_EQ(close_file(handle), -1);  // already closed
    EXPECT_EQ(play_fli_frame(FLI_PANEL), 1);
}

// The film keeps the films it went round from open for their next turn: resetting the slots
// closes them too, and each film comes back as it was.
TEST_F(FliPlayerTest, ResettingTheSlotsClosesTheFilmsItWentRoundFrom) {
    for (int film = 0; film < 4; ++film) {
        FliSpec spec = fixtures::fli_test_spec(40, 24, 2);
        for (auto& frame : spec.frames) frame.pixels.assign(40 * 24, 10 * film + 1);
        write("qdata/demo-1" + std::to_string(film) + ".fli", build_fli(spec));
    }
    open_fli_animation(FLI_FILM);
    std::set<int32_t> handles;
    for (int round = 0; round < 16; ++round) {
        handles.insert(fli_slots[0].file);
        const int film = fli_slots[0].name[12] - '0';
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(play_fli_frame(FLI_FILM), 0);
            EXPECT_EQ(pages_[4][0], 10 * film + 1) << "round " << round;
        }
        EXPECT_EQ(play_fli_frame(FLI_FILM), 1);
    }
    EXPECT_GT(handles.size(), 1u);
    reset_fli_slots();
    for (const int32_t handle : handles) EXPECT_EQ(close_file(handle), -1) << handle;
}

// The city's film is opened again at each mission start: a missing one is said the first time.
TEST_F(FliPlayerTest, AMissingFilmStopsTheFilmFramesAndIsSaidOnce) {
    testing::internal::CaptureStderr();
    for (int opened = 0; opened < 3; ++opened) {
        game_flags |= GAME_FLAG_FILM_FRAMES;
        open_fli_animation(FLI_FILM);
        EXPECT_EQ(fli_slots[0].file, -1);
        EXPECT_EQ(game_flags & GAME_FLAG_FILM_FRAMES, 0u);
        EXPECT_EQ(play_fli_frame(FLI_FILM), 1);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // One of the four films, chosen at random, each one said once.
    std::istringstream lines(said);
    std::set<std::string> named;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(std::regex_match(
            line, std::regex("game: qdata/demo-1[0-3]\\.fli is missing; the city's screens "
                             "show no film\\.")))
            << line;
        EXPECT_TRUE(named.insert(line).second) << line;
    }
    EXPECT_GE(named.size(), 1u);
}

// An item's animation is opened each time the item is shown: a missing one is said the first
// time, and its picture box stays empty.
TEST_F(FliPlayerTest, AMissingItemAnimationIsSaidOnceAndShowsNothing) {
    forget_words_on_files();
    const struct {
        void (*open)();
        int32_t type;
        const char* name;
    } cases[] = {
        {[] { open_equipment_fli(26); }, FLI_EQUIPMENT, "data/equip/wep-26.fli"},
        {[] { open_equipment_fli(32); }, FLI_EQUIPMENT, "data/equip/mod-00.fli"},
        {[] { open_equipment_fli(38); }, FLI_EQUIPMENT, "data/equip/mod-06.fli"},
        {[] { open_net_fli(4); }, FLI_NET, "data/equip/net04.fli"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        for (int opened = 0; opened < 3; ++opened) {
            c.open();
            EXPECT_EQ(fli_slots[c.type == FLI_NET ? 0 : 1].file, -1);
            EXPECT_EQ(play_fli_frame(c.type), 1);
        }
        EXPECT_EQ(
            testing::internal::GetCapturedStderr(),
            std::string("game: ") + c.name + " is missing; its picture box shows no animation.\n");
    }
}

TEST_F(FliPlayerTest, DamagedAnimationsStopWithoutTouchingWhatIsNotTheirs) {
    FliSpec spec = fixtures::fli_test_spec(64, 40, 3);
    spec.frames[2].coding = FliCoding::copy;  // a whole picture, whatever came before
    const Bytes good = build_fli(spec);
    struct Damage {
        const char* what;
        size_t at;
        uint32_t value;  // written as 4 bytes
    };
    const size_t first_frame = fixtures::kFliHeaderBytes;
    const Damage damages[] = {
        {"a frame larger than the frame buffer", first_frame, 0x20000},
        {"a frame shorter than its header", first_frame, 8},
        {"too large a picture for the panel", 8, 200 | 200u << 16},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        Bytes file = good;
        fixtures::set_field(file, d.at, d.value, 4);
        write("bad.fli", file);
        std::fill(pages_[5].begin(), pages_[5].end(), 0xEE);
        open_panel("bad.fli");
        EXPECT_EQ(play_fli_frame(FLI_PANEL), 1);  // nothing shown is no frame shown
        EXPECT_EQ(play_fli_frame(FLI_PANEL), 1);
        EXPECT_EQ(fli_slots[0].file, -1);
        EXPECT_EQ(std::count(pages_[5].begin(), pages_[5].begin() + 32768, 0xEE), 32768);
    }
    // A chunk that runs past its frame: the frame is left out, the next ones still play.
    Bytes bad_chunk = good;
    fixtures::set_field(bad_chunk, first_frame + 16, 0x10000, 4);
    write("chunk.fli", bad_chunk);
    open_panel("chunk.fli");
    EXPECT_EQ(play_fli_frame(FLI_PANEL), 0);
    EXPECT_EQ(std::count(pages_[5].begin(), pages_[5].begin() + 32768, 0xEE), 32768);
    EXPECT_EQ(play_fli_frame(FLI_PANEL), 0);
    EXPECT_EQ(play_fli_frame(FLI_PANEL), 0);
    EXPECT_EQ(panel_picture(spec), spec.frames[2].pixels);
}

// An animation is opened again and again (a repeating one goes round on its own): what is wrong
// with its file, given up or with a frame left out every round, is said once.
TEST_F(FliPlayerTest, WhatIsWrongWithAnAnimationFileIsSaidOnce) {
    const FliSpec spec = fixtures::fli_test_spec(64, 40, 3);
    const Bytes good = build_fli(spec);
    const size_t first_frame = fixtures::kFliHeaderBytes;
    Bytes too_large = good;
    fixtures::set_field(too_large, first_frame, 0x20000, 4);
    Bytes bad_chunk = good;
    fixtures::set_field(bad_chunk, first_frame + 16, 0x10000, 4);
    const struct {
        const char* name;
        const Bytes* file;
        std::string said;
    } cases[] = {
        {"large.fli", &too_large,
         "ERROR: File large.fli: a frame is damaged or larger than the frame buffer.\n"},
        {"chunk.fli", &bad_chunk, "ERROR: File chunk.fli: a chunk runs past its frame.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.name, *c.file);
        testing::internal::CaptureStderr();
        for (int opened = 0; opened < 3; ++opened) {
            open_panel(c.name, FLI_PANEL_LOOP);
            for (int frame = 0; frame < 8; ++frame) play_fli_frame(FLI_PANEL_LOOP);
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
}

// A file that ends inside its last frame: the frame is drawn as far as it was read, the rows
// behind the cut keep the frame before, and the animation ends there, a repeating one too.
TEST_F(FliPlayerTest, AFrameTheFileCutsIsDrawnAsFarAsItWasRead) {
    for (const FliCoding coding : {FliCoding::copy, FliCoding::brun}) {
        SCOPED_TRACE(static_cast<int>(coding));
        FliSpec spec = fixtures::fli_test_spec(64, 40, 3);
        spec.frames[2].coding = coding;
        spec.frames[2].pixels = spec.frames[1].pixels;
        for (uint8_t& pixel : spec.frames[2].pixels) pixel = static_cast<uint8_t>(pixel + 1);
        Bytes cut = build_fli(spec);
        cut.resize(cut.size() - 100);
        write("cut.fli", cut);
        open_panel("cut.fli", FLI_PANEL_LOOP);
        EXPECT_EQ(play_fli_frame(FLI_PANEL_LOOP), 0);
        EXPECT_EQ(play_fli_frame(FLI_PANEL_LOOP), 0);
        EXPECT_EQ(play_fli_frame(FLI_PANEL_LOOP), 0);  // drawn in part
        const Bytes picture = panel_picture(spec);
        const auto row = [&](const Bytes& p, size_t y) {
            return Bytes(p.begin() + y * 64, p.begin() + (y + 1) * 64);
        };
        EXPECT_EQ(row(picture, 0), row(spec.frames[2].pixels, 0));
        EXPECT_EQ(row(picture, 39), row(spec.frames[1].pixels, 39));
        EXPECT_EQ(fli_slots[0].file, -1);
        EXPECT_EQ(play_fli_frame(FLI_PANEL_LOOP), 1);
        EXPECT_EQ(play_fli_frame(FLI_PANEL_LOOP), 1);
    }
}

}  // namespace
