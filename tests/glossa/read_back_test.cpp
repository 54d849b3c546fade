// config.ini as the tool writes it, read back by the game's own reader in a game folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/font_case.h"
#include "platform/dos_paths.h"
#include "shell/configuration.h"
#include "shell/file_services.h"
#include "shell/safe_write.h"
#include "tests/fixtures/config_files.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/demo_letters.h"
#include "tests/shell/data_files_fixture.h"
#include "tools/glossa/language_setup.h"

namespace {

struct Language {
    const char* code;
    const char* name;
};
constexpr Language kLanguages[] = {
    {"eng", "English"}, {"fre", "French"}, {"ger", "German"}, {"ita", "Italian"}};

class ReadBack : public DataFilesTest {
  protected:
    // The language tool run in the demo folder for the language, and its config.ini read as
    // the game reads it at its start.
    void run_language_tool(const char* code) {
        const std::string command = "cd '" + dir.path() + "' && '" + GLOSSA_BINARY + "' " + code;
        ASSERT_EQ(std::system(command.c_str()), 0);
        fresh_defaults();
        ASSERT_GT(load_config(), 0);
    }
    static int redirect_of(const char* directory) {
        for (const DirectoryEntry* e = directory_table; e->name; ++e) {
            if (std::strcmp(e->name, directory) == 0) return e->redirect;
        }
        return -1;
    }
};

TEST_F(ReadBack, TheGameTakesTheLanguageAndFindsItsFoldersThroughTheLinesWritten) {
    dir.write("levels/all000.mis", std::string("LEVELS"));
    for (const Language& language : kLanguages) {
        fixtures::write_language_text(host(std::string("language/") + language.code + "/text.dat"),
                                      {language.name, "SECOND"});
    }
    for (const Language& language : kLanguages) {
        SCOPED_TRACE(language.code);
        fresh_defaults();
        const char* arguments[] = {"glossa", language.code};
        const LanguageSetup setup = set_up_language(2, arguments, dos_current_directory());
        std::string reason;
        ASSERT_TRUE(write_file_safely("config.ini", setup.text.data(),
                                      static_cast<uint32_t>(setup.text.size()), &reason))
            << reason;

        ASSERT_GT(load_config(), 0);
        EXPECT_STREQ(install_path, "C:\\\\");
        EXPECT_STREQ(language_code, language.code);
        split_language_strings();
        EXPECT_STREQ(language_strings[0], language.name);
        EXPECT_STREQ(language_strings[1], "SECOND");

        // Only the sound is installed; every other group is read through the folder written,
        // which is the game's own.
        EXPECT_EQ(redirect_of("Sound"), 0);
        for (const char* group : {"data", "maps", "levels", "intro", "data/equip"}) {
            EXPECT_EQ(redirect_of(group), 1) << group;
        }
        const int32_t handle = open_game_file("levels/all000.mis", 2);
        ASSERT_NE(handle, kNoFile);
        char bytes[6];
        EXPECT_EQ(read_file(handle, bytes, sizeof bytes), 6);
        EXPECT_EQ(std::string(bytes, 6), "LEVELS");
        close_file(handle);
    }
}

// The program itself in the demo data: the game reads each language's own text.
TEST_F(ReadBack, TheDemoDataReadsInEachLanguage) {
    ASSERT_TRUE(fixtures::write_demo_data(dir.path()));
    for (const fixtures::DemoLanguage& language : fixtures::kDemoLanguages) {
        SCOPED_TRACE(language.code);
        ASSERT_NO_FATAL_FAILURE(run_language_tool(language.code));
        EXPECT_STREQ(language_code, language.code);
        split_language_strings();
        EXPECT_STREQ(language_strings[0], language.first_string);
        EXPECT_STREQ(language_strings[652], "TEXT 652");
    }
}

// What a player reads on the menus, the pause panel and the debrief is in the language set up.
TEST_F(ReadBack, TheDemoDataHasEachLanguagesOwnWords) {
    ASSERT_TRUE(fixtures::write_demo_data(dir.path()));
    // New game, quit, the world map's title, the pause panel's sound label, the debrief's
    // result.
    constexpr int kShown[] = {444, 445, 368, 419, 612};
    std::vector<std::vector<std::string>> words;
    for (const fixtures::DemoLanguage& language : fixtures::kDemoLanguages) {
        SCOPED_TRACE(language.code);
        ASSERT_NO_FATAL_FAILURE(run_language_tool(language.code));
        split_language_strings();
        std::vector<std::string> shown;
        for (int n : kShown) shown.emplace_back(language_strings[n]);
        // The pause panel's title, which English shows as a picture.
        if (std::string(language.code) != "eng") shown.emplace_back(language_strings[606]);
        for (const std::string& text : shown) {
            EXPECT_EQ(text.rfind("TEXT ", 0), std::string::npos) << text;
            // The demo's fonts draw ASCII and the accented letters the character mapping
            // leads to.
            for (unsigned char c : text)
                EXPECT_TRUE((c >= 0x20 && c < 0x7F) ||
                            fixtures::demo_letter(upcase_font_char(c), 0))
                    << text;
        }
        words.push_back(shown);
    }
    for (size_t a = 0; a < words.size(); ++a)
        for (size_t b = a + 1; b < words.size(); ++b)
            for (size_t i = 0; i < std::size(kShown); ++i)
                EXPECT_NE(words[a][i], words[b][i]) << fixtures::kDemoLanguages[a].code << " and "
                                                    << fixtures::kDemoLanguages[b].code;
}

}  // namespace
