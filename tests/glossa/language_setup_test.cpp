/*
 * Checks the language tool's decision step, which takes a command line and the current folder and
 * returns an outcome together with a text. For a write the text is the whole config.ini, for a
 * usage error the usage line, and for a refusal the reason. The command line is checked before the
 * folder, so a wrong code gives the usage even when the folder is too long.
 */
#include "tools/glossa/language_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

LanguageSetup run(std::vector<const char*> arguments, std::string_view folder = "C:\\") {
    // The tool expects the program's name as argument 0, so it goes in front of the arguments
    // under test. The vector is a copy, so the caller's list does not change.
    arguments.insert(arguments.begin(), "glossa");
    return set_up_language(static_cast<int>(arguments.size()), arguments.data(), folder);
}

// config.ini byte for byte, with the value of the CD and InstallDrive lines.
std::string golden(const std::string& folder_value, const std::string& language) {
    // Three lines vary and seven are fixed, and each ends in a carriage return and a line feed.
    std::string text = "CD=\"" + folder_value + "\"\r\n";
    text += "InstallDrive=\"" + folder_value + "\"\r\n";
    text += "Language=\"" + language + "\"\r\n";
    return text +
           "Intro=\"Min\"\r\nAnims=\"Min\"\r\nSound=\"Max\"\r\nLevels=\"Min\"\r\n"
           "Data=\"Min\"\r\nMaps=\"Min\"\r\nDOS=\"Max\"\r\n";
}

// `folder_value` is the folder as the file shows it, with one more backslash at its end: C:\GAME
// becomes C:\GAME\.
struct WriteCase {
    const char* code;
    const char* folder;
    const char* folder_value;
    const char* language;
};

TEST(LanguageSetup, WritesTheTenLinesForEachCode) {
    const WriteCase cases[] = {
        // The game's own folder is the root of its drive: it already ends in a backslash, and
        // the lines get a second one.
        {"eng", "C:\\", "C:\\\\", "English"},
        {"fre", "C:\\", "C:\\\\", "French"},
        {"ger", "C:\\", "C:\\\\", "German"},
        {"ita", "C:\\", "C:\\\\", "Italian"},
        {"ger", "C:\\GAME", "C:\\GAME\\", "German"},
        {"fre", "C:\\JEUX\\CITY", "C:\\JEUX\\CITY\\", "French"},
    };
    for (const WriteCase& c : cases) {
        const LanguageSetup setup = run({c.code}, c.folder);
        EXPECT_EQ(setup.outcome, SetupOutcome::write) << c.code << " in " << c.folder;
        EXPECT_EQ(setup.text, golden(c.folder_value, c.language)) << c.code << " in " << c.folder;
    }
}

TEST(LanguageSetup, AnythingButOneKnownCodeGivesTheUsage) {
    // A code must match exactly: no capitals, no shortened or lengthened forms, no trailing space.
    // An empty list and two valid codes are refused as well.
    const std::vector<std::vector<const char*>> cases = {
        {}, {"eng", "fre"}, {"ENG"}, {"Fre"}, {"en"}, {"engl"}, {""}, {"eng "}, {"spa"},
    };
    for (const std::vector<const char*>& arguments : cases) {
        const LanguageSetup setup = run(arguments);
        EXPECT_EQ(setup.outcome, SetupOutcome::usage) << arguments.size();
        EXPECT_EQ(setup.text, "Usage: glossa <eng|fre|ger|ita>\n");
    }
}

// The usage offers exactly the codes the tool takes.
TEST(LanguageSetup, EveryCodeTheUsageOffersIsTaken) {
    const std::string usage = usage_text();
    const size_t open = usage.find('<'), close = usage.find('>');
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    std::vector<std::string> offered;
    // Cuts the text between the angle brackets at each bar. After the last code `find` gives npos
    // or a later position, and `min` brings that back to the closing bracket, so `at` then passes
    // `close` and the loop ends.
    for (size_t at = open + 1; at < close;) {
        const size_t bar = std::min(usage.find('|', at), close);
        offered.push_back(usage.substr(at, bar - at));
        at = bar + 1;
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"eng", "fre", "ger", "ita"}));
    for (const std::string& code : offered)
        EXPECT_EQ(run({code.c_str()}).outcome, SetupOutcome::write) << code;
}

TEST(LanguageSetup, AFolderLongerThanItsBufferIsRefusedNotCut) {
    // 3 + 124 = 127 characters, the longest folder accepted. The added backslash is not counted
    // against that limit, so the value written is 128 long.
    const std::string longest = "C:\\" + std::string(124, 'D');
    ASSERT_EQ(longest.size(), 127u);
    const LanguageSetup fits = run({"fre"}, longest);
    EXPECT_EQ(fits.outcome, SetupOutcome::write);
    EXPECT_EQ(fits.text, golden(longest + "\\", "French"));

    const LanguageSetup refused = run({"fre"}, longest + "D");
    EXPECT_EQ(refused.outcome, SetupOutcome::refused);
    EXPECT_EQ(refused.text,
              "the current folder is 128 characters long, more than the 127 it can take; "
              "config.ini is left as it was");

    // The code is checked first.
    EXPECT_EQ(run({"FRE"}, longest + "D").outcome, SetupOutcome::usage);
}

}  // namespace
