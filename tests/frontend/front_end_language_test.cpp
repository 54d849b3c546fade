// The front end in the language the language tool set up in the game's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "frontend/widget_set.h"
#include "shell/configuration.h"
#include "shell/file_services.h"
#include "tests/fixtures/config_files.h"
#include "tests/frontend/front_end_game.h"

namespace {

class FrenchFrontEnd : public FrontEndGame {
  protected:
    void before_start() override {
        // The folders are read as a program reads them at its start, whatever an earlier
        // test's configuration left; the tests after this one find them as they were.
        std::copy(std::begin(directory_table), std::end(directory_table), saved_);
        for (DirectoryEntry* e = directory_table; e->name; ++e)
            e->redirect = std::strcmp(e->name, "qdata") != 0;
        ASSERT_TRUE(fixtures::write_config_ini(std::filesystem::path(dir.path()) / "config.ini",
                                               fixtures::language_tool_config("C:", "French")));
    }
    void TearDown() override {
        FrontEndGame::TearDown();
        std::copy(std::begin(saved_), std::end(saved_), directory_table);
    }

    DirectoryEntry saved_[std::size(directory_table)] = {};
};

TEST_F(FrenchFrontEnd, TheStartMenuSpeaksFrench) {
    run_frames(20);
    EXPECT_STREQ(language_code, "fre");
    ASSERT_NE(widgets.new_game_button.text, nullptr);
    EXPECT_STREQ(widgets.new_game_button.text, "NOUVELLE PARTIE");
}

}  // namespace
