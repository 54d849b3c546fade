/*
 * Checks how config.ini text becomes an install path, a language code and redirect flags for each
 * folder, and how these choose the text.dat that is loaded and cut into strings. The parsing tests
 * pass text straight to the reader and compare the globals it fills. The loading tests put files
 * in a scratch game folder and call load_config before split_language_strings, which works on the
 * text just loaded. Because the state is global, a test that reads several configurations calls
 * fresh_defaults between them.
 */
#include "shell/configuration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/file_services.h"
#include "tests/fixtures/config_files.h"
#include "tests/fixtures/rnc_packer.h"
#include "tests/shell/data_files_fixture.h"

namespace {

using fixtures::ConfigSpec;

// Redirect flags of data, maps, levels, intro, Sound and data/equip, in that order.
using Flags = std::vector<int>;
const char* const kFlagDirectories[] = {"data", "maps", "levels", "intro", "Sound", "data/equip"};
// 1 leaves a folder on the CD; a group set to "Max" turns its flag to 0.
const Flags kAllRedirected = {1, 1, 1, 1, 1, 1};

// Looks each folder up by name, so the result keeps the order of kFlagDirectories whatever the
// order of directory_table, whose end is a null name. A name missing from the table or listed
// twice changes the length of the result, and the comparison with six flags then fails.
Flags redirect_flags() {
    Flags flags;
    for (const char* name : kFlagDirectories) {
        for (const DirectoryEntry* e = directory_table; e->name; ++e) {
            if (std::strcmp(e->name, name) == 0) flags.push_back(e->redirect);
        }
    }
    return flags;
}

class Configuration : public DataFilesTest {
  protected:
    void SetUp() override {
        // The base class must run first: it saves the globals that fresh_defaults then overwrites,
        // and its TearDown puts them back.
        DataFilesTest::SetUp();
        fresh_defaults();
    }
    static void read(const std::string& text) {
        // The size is passed explicitly, so text holding a zero byte reaches the reader whole and
        // it is the reader that has to stop there.
        read_config_text(text.data(), static_cast<uint32_t>(text.size()));
    }
};

struct ConfigCase {
    const char* what;
    // A std::string rather than a char pointer, because one case has a zero byte in the middle.
    std::string text;
    std::string install_path;
    std::string language;
    Flags flags;
};

TEST_F(Configuration, ReadsTheKeysAsWritten) {
    const std::string kFilled(60, 'x');
    // Two literals depend on how they are spelt. The Ctrl-Z one is split after \x1A because the D
    // of Data would otherwise be taken as another hex digit. The zero-byte one gives its length,
    // 12 + 1 + 12 = 25, since the string would otherwise end at the zero. The Anims key governs
    // data/equip, hence the 0 in the last place of that case.
    const ConfigCase cases[] = {
        {"the language tool's lines",
         fixtures::config_ini_text(fixtures::language_tool_config("C:\\GAME", "English")),
         "C:\\GAME\\",
         "eng",
         {1, 1, 1, 1, 0, 1}},
        {"every group Max", fixtures::config_ini_text(ConfigSpec{}), "", "eng", {0, 0, 0, 0, 0, 0}},
        {"German", "Language=\"German\"\r\n", "", "ger", kAllRedirected},
        {"upper-case code", "Language=\"ENG\"\r\n", "", "eng", kAllRedirected},
        {"spaces around =", "Data = \"Max\"\r\nLanguage =\"French\"\r\nMaps= \"Max\"\r\n", "", "",
         kAllRedirected},
        {"keys are case-sensitive", "data=\"Max\"\r\nLANGUAGE=\"Italian\"\r\n", "", "",
         kAllRedirected},
        {"Min keeps the CD", "Data=\"Min\"\r\nSound=\"Mid\"\r\n", "", "", kAllRedirected},
        {"each key its own folder", "Anims=\"Max\"\nIntro=\"Max\"\n", "", "", {1, 1, 1, 0, 1, 0}},
        {"Ctrl-Z ends the reading",
         "Levels=\"Max\"\r\n\x1A"
         "Data=\"Max\"\r\nMaps=\"Max\"\r\n",
         "",
         "",
         {1, 1, 0, 1, 1, 1}},
        {"a zero byte ends the reading",
         std::string("Maps=\"Max\"\r\n\0Data=\"Max\"\r\n", 25),
         "",
         "",
         {1, 0, 1, 1, 1, 1}},
        {"other keys do nothing", "InstallDrive=\"Q:\\\"\r\nDOS=\"Max\"\r\nSomething=\"Max\"\r\n",
         "", "", kAllRedirected},
        {"a long CD is cut to 51 characters", "CD=\"" + kFilled + "\"\r\n", kFilled.substr(0, 51),
         "", kAllRedirected},
        {"a code that is not three letters is passed over",
         "Language=\"../x\"\r\nLanguage=\"En\"\r\nLanguage=\"e1g\"\r\n", "", "", kAllRedirected},
        {"broken lines are passed over; a value may lack its closing quote and its LF",
         "no equals here\r\n=\"Max\"\r\nCD=\r\nCD=\"X:\\\r\nData=\"Max",
         "X:\\",
         "",
         {0, 1, 1, 1, 1, 1}},
    };
    for (const ConfigCase& c : cases) {
        // Reading changes only what the text names, so without this a flag cleared by one case
        // would still be 0 in the next.
        fresh_defaults();
        read(c.text);
        EXPECT_EQ(install_path, c.install_path) << c.what;
        EXPECT_EQ(language_code, c.language) << c.what;
        EXPECT_EQ(redirect_flags(), c.flags) << c.what;
    }
}

TEST_F(Configuration, OnlyTheFirst1024BytesCount) {
    // A comment line fills the text so that Data's line ends exactly at byte 1024 and Maps'
    // line starts right after it.
    const std::string data_line = "Data=\"Max\"\n";
    // Built by appending: g++ 12 at -O2 warns falsely about operator+ on long strings.
    std::string text(1024 - data_line.size() - 1, 'c');
    // Data's line is 11 bytes, so 1012 filler characters, one LF and that line make 1024.
    text.append("\n").append(data_line);
    ASSERT_EQ(text.size(), 1024u);
    text += "Maps=\"Max\"\r\n";
    read(text);
    EXPECT_EQ(redirect_flags(), (Flags{0, 1, 1, 1, 1, 1}));

    // A line cut by the limit is read only as far as the limit: "Lev" has no "=".
    fresh_defaults();
    std::string cut(1020, 'c');
    // 1020 filler characters and the LF take 1021 bytes, which leaves three for "Lev".
    cut.append("\nLevels=\"Max\"\n");
    read(cut);
    EXPECT_EQ(redirect_flags(), kAllRedirected);
}

TEST_F(Configuration, MissingConfigKeepsDefaultsAndReadsTheTextBesideTheGame) {
    fixtures::write_language_text(host("language/text.dat"), {"ZERO", "ONE"});
    // The result is the text's length in bytes: "ZERO" and "ONE" with a zero after each make 5 + 4
    // = 9. The file lies directly in language, with no code folder, because the language code is
    // still empty.
    EXPECT_EQ(load_config(), 9);
    EXPECT_EQ(install_path, std::string());
    EXPECT_EQ(language_code, std::string());
    EXPECT_EQ(redirect_flags(), kAllRedirected);
    split_language_strings();
    EXPECT_STREQ(language_strings[0], "ZERO");
    EXPECT_STREQ(language_strings[1], "ONE");
    EXPECT_STREQ(language_strings[2], "");
}

TEST_F(Configuration, TextComesFromTheLanguageFolderOrTheDataFolder) {
    // Both files exist throughout the test, so the first string shows which of them was opened.
    fixtures::write_language_text(host("language/ger/text.dat"), {"AUS DEM CD-ORDNER"});
    fixtures::write_language_text(host("data/text.dat"), {"FROM DATA"});

    // The language tool's config: the data group stays on the CD, whose root "D:\" is the
    // game's own folder here.
    fixtures::write_config_ini(host("config.ini"), fixtures::language_tool_config("D:", "German"));
    EXPECT_GT(load_config(), 0);
    split_language_strings();
    EXPECT_STREQ(language_strings[0], "AUS DEM CD-ORDNER");

    fresh_defaults();
    // An unchanged ConfigSpec sets every group to Max, so the data flag becomes 0 and the text is
    // taken from data, although the language is still German.
    ConfigSpec local;
    local.language = "German";
    fixtures::write_config_ini(host("config.ini"), local);
    EXPECT_GT(load_config(), 0);
    split_language_strings();
    EXPECT_STREQ(language_strings[0], "FROM DATA");
}

TEST_F(Configuration, PackedTextLoads) {
    std::vector<std::string> strings = fixtures::placeholder_language_strings();
    std::vector<uint8_t> plain = fixtures::language_text_file(strings);
    std::vector<uint8_t> packed = rnc_pack(plain);
    ASSERT_FALSE(packed.empty());
    // The packed file must really be smaller, or the size check below could not tell the unpacked
    // length from the length on disk.
    ASSERT_LT(packed.size(), plain.size());
    dir.write("data/text.dat", packed);
    fixtures::write_config_ini(host("config.ini"), ConfigSpec{});
    EXPECT_EQ(load_config(), static_cast<int32_t>(plain.size()));
    split_language_strings();
    EXPECT_STREQ(language_strings[0], "TEXT 0");
    EXPECT_STREQ(language_strings[652], "TEXT 652");
}

TEST_F(Configuration, MissingTextIsNamedAndGivesEmptyStrings) {
    fixtures::write_config_ini(host("config.ini"), ConfigSpec{});
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_config(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: File data/text.dat: it is missing.\n");
    // With no text loaded the pointer is null, and the split below must still give every entry an
    // empty string to point at.
    EXPECT_EQ(language_text, nullptr);
    split_language_strings();
    for (int i = 0; i < kLanguageStringCount; ++i) {
        ASSERT_NE(language_strings[i], nullptr) << i;
        EXPECT_STREQ(language_strings[i], "") << i;
    }
}

// Without a language from config.ini the text has no folder to come from: config.ini is named,
// not a text path with an empty folder in it. With a language, the text's own name is given.
TEST_F(Configuration, ATextNotFoundForWantOfALanguageNamesConfigIni) {
    ConfigSpec french;  // the data group on the CD, which is the game's own folder
    french.language = "French";
    // "Min" keeps the data flag at 1, so the text is sought under language/fre and not in data.
    french.data = "Min";
    const struct {
        const char* what;
        const char* config;  // null: no config.ini
        const char* message;
    } cases[] = {
        {"no config.ini", nullptr,
         "ERROR: File config.ini: it is missing, so the game has no language (the language tool "
         "glossa writes it).\n"},
        {"damaged", "\x7f\x01garbage\xff\n=\n",
         "ERROR: File config.ini: it names no language (the language tool glossa writes it).\n"},
        {"empty", "",
         "ERROR: File config.ini: it names no language (the language tool glossa "
         "writes it).\n"},
        {"French", nullptr, "ERROR: File language/fre/text.dat: it is missing.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_defaults();
        // Clears away the previous case's file; removing one that does not exist is no error.
        std::filesystem::remove(host("config.ini"));
        // Null writes no file, while "" writes an empty one, and the two give different messages.
        if (c.config) dir.write("config.ini", std::string(c.config));
        // The French case is picked out by its label, so renaming it would leave it without a
        // config.ini.
        if (std::string(c.what) == "French") fixtures::write_config_ini(host("config.ini"), french);
        testing::internal::CaptureStderr();
        EXPECT_EQ(load_config(), -1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    }
}

TEST_F(Configuration, ShortTextSplitsWithinItsLength) {
    // The last string has no zero of its own in the file.
    dir.write("data/text.dat", std::string("ONE\0\0THREE\0LAST", 15));
    fixtures::write_config_ini(host("config.ini"), ConfigSpec{});
    // 4 + 1 + 6 + 4 = 15 bytes: the explicit length leaves out the literal's own final zero, so
    // "LAST" ends with the file and must still come out terminated.
    EXPECT_EQ(load_config(), 15);
    split_language_strings();
    EXPECT_STREQ(language_strings[0], "ONE");
    EXPECT_STREQ(language_strings[1], "");
    EXPECT_STREQ(language_strings[2], "THREE");
    EXPECT_STREQ(language_strings[3], "LAST");
    for (int i = 4; i < kLanguageStringCount; ++i) EXPECT_STREQ(language_strings[i], "") << i;
}

TEST_F(Configuration, SplitOfNoStringsStoresNothing) {
    const char text[] = "A\0B";
    const char* table[2] = {nullptr, nullptr};
    // With a count of 0 the returned position is the start of the text and the table is untouched.
    EXPECT_EQ(split_text_strings(text, 3, table, 0), text);
    EXPECT_EQ(table[0], nullptr);
    // One string uses up "A" and its zero, so the position returned is two bytes on, at "B". The
    // table entry points into the text itself, not at a copy.
    EXPECT_EQ(split_text_strings(text, 3, table, 1), text + 2);
    EXPECT_EQ(table[0], text);
}

}  // namespace
