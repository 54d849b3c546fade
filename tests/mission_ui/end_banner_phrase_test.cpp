// The banner at a mission's end, with the demo's words in each of its languages, reads as one
// phrase round the game's own word for the time (Time, Heure, Zeit, Tempo).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mission_ui/mission_frame.h"
#include "mission_ui/mission_ui_hooks.h"
#include "tests/fixtures/demo_language_texts.h"

namespace {

std::vector<std::string> words;

TEST(EndBannerPhraseTest, TheDemoWordsMakeOnePhraseWithTheTimeInEachLanguage) {
    const MissionUiHooks saved = mission_ui_hooks;
    mission_ui_hooks.language_text = [](int32_t n) {
        return words[static_cast<size_t>(n)].c_str();
    };
    mission_ui_hooks.failed_objective_index = [] { return int32_t{0}; };
    struct Case {
        const char* language;
        int32_t status;
        const char* banner;  // ISO 8859-1, as the game's texts are
    };
    const Case cases[] = {
        {"eng", 1, "MISSION COMPLETED TOTAL Time 00:12:34"},
        {"eng", -1, "MISSION FAILED TOTAL Time 00:12:34"},
        {"fre", 1, "MISSION ACCOMPLIE - Heure 00:12:34"},
        {"fre", -1,
         "MISSION \xC9"
         "CHOU\xC9"
         "E - Heure 00:12:34"},
        {"ger", 1, "EINSATZ ERF\xDCLLT VERSTRICHENE Zeit 00:12:34"},
        {"ger", -1, "EINSATZ GESCHEITERT VERSTRICHENE Zeit 00:12:34"},
        {"ita", 1, "MISSIONE COMPIUTA - Tempo 00:12:34"},
        {"ita", -1, "MISSIONE FALLITA - Tempo 00:12:34"},
    };
    for (const Case& c : cases) {
        words = fixtures::demo_language_strings_in(c.language);
        char banner[128];
        format_end_banner(banner, sizeof banner, c.status, 12 * 60 + 34, c.language);
        EXPECT_STREQ(banner, c.banner) << c.language << " " << c.status;
    }
    mission_ui_hooks = saved;
}

}  // namespace
