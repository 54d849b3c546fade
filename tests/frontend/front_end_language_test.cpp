// The front end in the language the language tool set up in the game's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/front_end_texts.h"
#include "frontend/widget_set.h"
#include "shell/configuration.h"
#include "shell/file_services.h"
#include "tests/fixtures/config_files.h"
#include "tests/fixtures/demo_language_texts.h"
#include "tests/frontend/front_end_game.h"

namespace {

class InLanguage : public FrontEndGame {
  protected:
    void before_start() override {
        // The folders are read as a program reads them at its start, whatever an earlier
        // test's configuration left; the tests after this one find them as they were.
        std::copy(std::begin(directory_table), std::end(directory_table), saved_);
        for (DirectoryEntry* e = directory_table; e->name; ++e)
            e->redirect = std::strcmp(e->name, "qdata") != 0;
        ASSERT_TRUE(fixtures::write_config_ini(std::filesystem::path(dir.path()) / "config.ini",
                                               fixtures::language_tool_config("C:", language())));
    }
    virtual std::string language() const = 0;
    void TearDown() override {
        FrontEndGame::TearDown();
        std::copy(std::begin(saved_), std::end(saved_), directory_table);
    }

    DirectoryEntry saved_[std::size(directory_table)] = {};
};

class FrenchFrontEnd : public InLanguage {
  protected:
    std::string language() const override { return "French"; }
};

struct Language {
    const char* name;
    const char* code;
};

class FrontEndInEachLanguage : public InLanguage, public testing::WithParamInterface<Language> {
  protected:
    std::string language() const override { return GetParam().name; }
};

// Both sides' weapon lists are the language's own names, each found in the weapons' texts
// with a text in the same language (which names the weapon).
TEST_P(FrontEndInEachLanguage, TheWeaponsHaveTheLanguagesOwnNamesAndTexts) {
    run_frames(2);
    ASSERT_STREQ(language_code, GetParam().code);
    const std::vector<std::string> english = fixtures::demo_language_strings_in("eng");
    for (uint8_t side : {0, 1}) {
        player_side = side;
        load_item_texts();
        for (int w = 0; w < fixtures::kDemoWeaponNames; ++w) {
            const int n = side * fixtures::kDemoWeaponNames + w;
            SCOPED_TRACE(n);
            const std::string name = language_strings[n];
            EXPECT_FALSE(name.empty());
            EXPECT_NE(name, english[static_cast<size_t>(n)]);
            const std::string text = item_text + weapon_text_offsets[w];
            EXPECT_EQ(text, fixtures::demo_weapon_text_in(GetParam().code, name));
        }
    }
    player_side = 0;
}

INSTANTIATE_TEST_SUITE_P(Demo, FrontEndInEachLanguage,
                         testing::Values(Language{"French", "fre"}, Language{"German", "ger"},
                                         Language{"Italian", "ita"}),
                         [](const testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.code);
                         });

TEST_F(FrenchFrontEnd, TheStartMenuSpeaksFrench) {
    run_frames(20);
    EXPECT_STREQ(language_code, "fre");
    ASSERT_NE(widgets.new_game_button.text, nullptr);
    EXPECT_STREQ(widgets.new_game_button.text, "NOUVELLE PARTIE");
}

}  // namespace
