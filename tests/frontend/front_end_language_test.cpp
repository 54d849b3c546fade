// The front end in the language the language tool set up in the game's folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/widget_set.h"
#include "shell/services/configuration.h"
#include "tests/fixtures/config_files.h"
#include "tests/frontend/front_end_game.h"

namespace {

class FrenchFrontEnd : public FrontEndGame {
  protected:
    void before_start() override {
        ASSERT_TRUE(fixtures::write_config_ini(std::filesystem::path(dir.path()) / "config.ini",
                                               fixtures::language_tool_config("C:", "French")));
    }
};

TEST_F(FrenchFrontEnd, TheStartMenuSpeaksFrench) {
    run_frames(20);
    EXPECT_STREQ(language_code, "fre");
    ASSERT_NE(widgets.new_game_button.text, nullptr);
    EXPECT_STREQ(widgets.new_game_button.text, "NOUVELLE PARTIE");
}

}  // namespace
