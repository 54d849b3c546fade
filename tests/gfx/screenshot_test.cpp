#include "gfx/screenshot.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gfx/screen_state.h"
#include "tests/fixtures/colour_files.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/full_disk.h"
#include "tests/gfx/game_folder.h"

namespace {

std::vector<uint8_t> read_host_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t be32(const std::vector<uint8_t>& f, size_t at) {
    return uint32_t{f[at]} << 24 | uint32_t{f[at + 1]} << 16 | uint32_t{f[at + 2]} << 8 | f[at + 3];
}
uint16_t be16(const std::vector<uint8_t>& f, size_t at) {
    return static_cast<uint16_t>(f[at] << 8 | f[at + 1]);
}
std::string tag(const std::vector<uint8_t>& f, size_t at) {
    return std::string(f.begin() + at, f.begin() + at + 4);
}

class Screenshot : public ::testing::Test {
  protected:
    void use_screen(int32_t width, int32_t height) {
        screen_width = width;
        screen_height = height;
        pixels_.resize(static_cast<size_t>(width) * height);
        for (size_t i = 0; i < pixels_.size(); ++i)
            pixels_[i] = static_cast<uint8_t>((i % width) * 3 + (i / width) * 5);
    }
    void TearDown() override { screen_width = screen_height = 0; }
    GameFolder folder_;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> colours_ = fixtures::demo_palette();
};

TEST_F(Screenshot, WritesTheChunksOfA320x200Picture) {
    use_screen(320, 200);
    colours_[0] = 20;  // entry 0 is saved as black, and the caller's palette is left alone
    ASSERT_EQ(save_screenshot("shot.lbm", pixels_.data(), colours_.data(), 1), 1);
    EXPECT_EQ(colours_[0], 20);
    const std::vector<uint8_t> f = read_host_file(folder_.path() / "shot.lbm");
    ASSERT_EQ(f.size(), 68836u);
    EXPECT_EQ(tag(f, 0), "FORM");
    EXPECT_EQ(be32(f, 4), 68828u);  // 64000 + 4000 + 828
    EXPECT_EQ(tag(f, 8), "PBM ");
    EXPECT_EQ(tag(f, 12), "BMHD");
    EXPECT_EQ(be32(f, 16), 20u);
    const std::vector<uint8_t> header(f.begin() + 20, f.begin() + 40);
    const std::vector<uint8_t> expected_header = {
        0x01, 0x40, 0x00, 0xC8, 0, 0, 0, 0, 8, 0, 0, 0, 0x00, 0x40, 5, 6, 0x01, 0x40, 0x00, 0xC8};
    EXPECT_EQ(header, expected_header);
    EXPECT_EQ(tag(f, 40), "CMAP");
    EXPECT_EQ(be32(f, 44), 768u);
    EXPECT_EQ(f[48], 0);
    EXPECT_EQ(f[48 + 3], 252);  // colour 1 is white: 63 x 4
    EXPECT_EQ(f[48 + 3 * 2], 252);
    EXPECT_EQ(f[48 + 3 * 2 + 1], 0);
    EXPECT_EQ(tag(f, 816), "TINY");
    EXPECT_EQ(be32(f, 820), 4004u);
    EXPECT_EQ(be16(f, 824), 80);
    EXPECT_EQ(be16(f, 826), 50);
    EXPECT_EQ(f[828 + 1], pixels_[4]);                      // row 0, every fourth pixel
    EXPECT_EQ(f[828 + 80 * 2 + 3], pixels_[8 * 320 + 12]);  // row 2 is picture row 8
    EXPECT_EQ(tag(f, 4828), "BODY");
    EXPECT_EQ(be32(f, 4832), 64000u);
    EXPECT_TRUE(std::equal(pixels_.begin(), pixels_.end(), f.begin() + 4836));
}

// Reads a binary PPM as ilbmtoppm writes it.
bool read_ppm(const std::filesystem::path& path, int& width, int& height,
              std::vector<uint8_t>& rgb) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> width >> height >> maxval;
    in.get();
    if (magic != "P6" || maxval != 255 || width <= 0 || height <= 0) return false;
    rgb.resize(static_cast<size_t>(width) * height * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return static_cast<bool>(in);
}

TEST_F(Screenshot, DecodesWithNetpbmToTheScreenAndItsPalette) {
    if (std::system("command -v ilbmtoppm > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "netpbm's ilbmtoppm is not installed";
    for (auto [width, height] : {std::pair{320, 200}, std::pair{640, 480}}) {
        use_screen(width, height);
        ASSERT_EQ(save_screenshot("decode.lbm", pixels_.data(), colours_.data(), 1), 1);
        const std::string command = "ilbmtoppm '" + (folder_.path() / "decode.lbm").string() +
                                    "' > '" + (folder_.path() / "decode.ppm").string() +
                                    "' 2> /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(read_ppm(folder_.path() / "decode.ppm", w, h, rgb));
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        for (size_t i = 0; i < pixels_.size(); ++i) {
            const uint8_t c = pixels_[i];
            for (int k = 0; k < 3; ++k) {
                int expected = c == 0 ? 0 : colours_[c * 3 + k] * 4;
                ASSERT_EQ(rgb[i * 3 + k], expected) << width << " pixel " << i;
            }
        }
    }
}

TEST_F(Screenshot, IsNumberedAfterTheHighestInTheFolder) {
    use_screen(320, 200);
    ASSERT_EQ(save_screenshot("vntgm", pixels_.data(), colours_.data(), 0), 1);
    const std::filesystem::path tmp = folder_.path() / "tmp";
    // c:\tmp is the game folder's tmp folder; the first picture is number 1.
    ASSERT_TRUE(std::filesystem::exists(tmp / "vntgm001.LBM"));
    fixtures::write_file_bytes(tmp / "vntgm003.LBM", {0});
    fixtures::write_file_bytes(tmp / "vntgm010.LBM", {0});
    ASSERT_EQ(save_screenshot("vntgm", pixels_.data(), colours_.data(), 0), 1);
    EXPECT_TRUE(std::filesystem::exists(tmp / "vntgm011.LBM"));
    // A short prefix is padded with blanks to five characters.
    ASSERT_EQ(save_screenshot("ab", pixels_.data(), colours_.data(), 0), 1);
    EXPECT_TRUE(std::filesystem::exists(tmp / "ab   001.LBM"));
}

// Two games saving into one folder: each shot gets a name of its own, though both read the
// same highest number; no shot replaces another. Each round begins without the folder, and both
// games start together, when one pipe closes: both find the folder missing and make it. The
// game that comes second still saves (a round shows that about one time in three).
TEST_F(Screenshot, TwoGamesSavingIntoOneFolderKeepEveryShot) {
    constexpr int kShots = 25, kRounds = 16;
    use_screen(320, 200);
    const std::filesystem::path tmp = folder_.path() / "tmp";
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove_all(tmp);
        int start[2];
        ASSERT_EQ(pipe(start), 0);
        pid_t games[2];
        for (int game = 0; game < 2; ++game) {
            games[game] = fork();
            ASSERT_GE(games[game], 0);
            if (games[game] == 0) {
                close(start[1]);
                char nothing;
                if (read(start[0], &nothing, 1) != 0) _exit(2);
                // Each game's pictures are its own: the first pixel says whose.
                pixels_[0] = static_cast<uint8_t>(game);
                int saved = 0;
                for (int shot = 0; shot < kShots; ++shot)
                    saved += save_screenshot("vntgm", pixels_.data(), colours_.data(), 0);
                _exit(saved == kShots ? 0 : 1);
            }
        }
        close(start[0]);
        close(start[1]);
        for (pid_t game : games) {
            int status = 0;
            ASSERT_EQ(waitpid(game, &status, 0), game);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        std::map<int, int> shots_of;
        for (const auto& entry : std::filesystem::directory_iterator(tmp)) {
            const std::vector<uint8_t> file = read_host_file(entry.path());
            ASSERT_EQ(file.size(), 64000u + 80 * 50 + 836) << entry.path();
            ++shots_of[file[file.size() - 64000]];
        }
        ASSERT_EQ(shots_of, (std::map<int, int>{{0, kShots}, {1, kShots}}));
    }
}

// A name taken by something the numbering does not count (here a folder) is passed over for the
// next number.
TEST_F(Screenshot, ANameTakenMeanwhileIsPassedOverForTheNext) {
    use_screen(320, 200);
    const std::filesystem::path tmp = folder_.path() / "tmp";
    std::filesystem::create_directories(tmp / "vntgm001.LBM");
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_screenshot("vntgm", pixels_.data(), colours_.data(), 0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "vntgm001.LBM"));
    EXPECT_EQ(read_host_file(tmp / "vntgm002.LBM").size(), 64000u + 80 * 50 + 836);
}

// What stops a save is named as it is: no "old file" where there was none, and a folder for
// the shots that cannot be made is named as the cause.
TEST_F(Screenshot, ReportsAFileThatCannotBeCreated) {
    use_screen(320, 200);
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_screenshot("no_such_folder/x.lbm", pixels_.data(), colours_.data(), 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: File no_such_folder/x.lbm: it could not be created (No such file or "
              "directory).\n");
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "no_such_folder"));
    // A file where the folder should be.
    ASSERT_TRUE(fixtures::write_file_bytes(folder_.path() / "tmp", {0}));
    testing::internal::CaptureStderr();
    EXPECT_EQ(save_screenshot("vntgm", pixels_.data(), colours_.data(), 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: File tmp: the folder for screenshots could not be made (File exists); no "
              "screenshot is written.\n");
}

TEST_F(Screenshot, APictureThatCannotBeWrittenWholeLeavesNoFile) {
    use_screen(320, 200);
    testing::internal::CaptureStderr();
    {
        FullDisk disk(1000);
        EXPECT_EQ(save_screenshot("vntgm", pixels_.data(), colours_.data(), 0), 0);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    const std::filesystem::path tmp = folder_.path() / "tmp";
    EXPECT_TRUE(!std::filesystem::exists(tmp) || std::filesystem::is_empty(tmp));
    EXPECT_NE(said.find("vntgm001.LBM: it could not be written whole"), std::string::npos) << said;
    EXPECT_EQ(said.find("old file"), std::string::npos) << said;  // there was none
}

TEST(HighestFileNumber, ReadsTheNumberAfterThePrefixOfEachName) {
    GameFolder folder;
    for (const char* name : {"rec012.1", "rec012.3", "rec013.9"})
        fixtures::write_file_bytes(folder.path() / "qdata" / "savegame" / name, {0});
    // The number starts 22 - 15 characters into the names found.
    EXPECT_EQ(find_highest_file_number("qdata/savegame/rec012.*", 22, "qdata/savegame/"), 3u);
    EXPECT_EQ(find_highest_file_number("qdata/savegame/rec014.*", 22, "qdata/savegame/"), 0u);
}

}  // namespace
