#include "shell/safe_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "platform/process_ids.h"
#include "shell/file_services.h"
#include "shell/packed_files.h"
#include "tests/fixtures/data_file_bytes.h"
#include "tests/fixtures/full_disk.h"
#include "tests/fixtures/scratch_dir.h"

namespace {

using fixtures::Bytes;

Bytes counting(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 1);
    return bytes;
}

class SafeWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        set_dos_root(dir.path().c_str());
        dir.make_folder("data");
    }
    void TearDown() override { dos_close_all_files(); }

    // The names in a folder of the scratch folder.
    std::vector<std::string> names_in(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.host(folder)))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    ScratchDir dir;
};

TEST_F(SafeWrite, WritesNewFilesAndReplacesOldOnesWhole) {
    const Bytes first = counting(3000), second = counting(40);
    EXPECT_EQ(write_file_safely("data\\TABLES.DAT", first.data(), 3000), 3000);
    EXPECT_EQ(dir.read("data/TABLES.DAT"), first);
    // The old file is found whatever the case of the name, and replaced, shorter as it is.
    EXPECT_EQ(write_file_safely("data/tables.dat", second.data(), 40), 40);
    EXPECT_EQ(dir.read("data/TABLES.DAT"), second);
    EXPECT_EQ(write_file_safely("data/empty.dat", nullptr, 0), 0);
    EXPECT_EQ(dir.read("data/empty.dat"), Bytes{});
    EXPECT_EQ(names_in("data"), (std::vector<std::string>{"TABLES.DAT", "empty.dat"}))
        << "no temporary file is left";
}

TEST_F(SafeWrite, AWriteThatFailsKeepsTheOldFileAndNamesIt) {
    const Bytes old_file = counting(100), new_file = counting(20000);
    dir.write("data/tables.dat", old_file);
    testing::internal::CaptureStderr();
    {
        FullDisk disk(4096);
        EXPECT_EQ(write_file_safely("data/tables.dat", new_file.data(), 20000), -1);
        EXPECT_EQ(save_file("data/tables.dat", new_file.data(), 20000), -1);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dir.read("data/tables.dat"), old_file);
    EXPECT_EQ(names_in("data"), std::vector<std::string>{"tables.dat"});
    EXPECT_NE(said.find("ERROR: File data/tables.dat: it could not be written whole"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("the old file is kept"), std::string::npos) << said;
}

// A writer killed before its file was whole leaves its temporary file; the next write of that
// kind of file into the folder clears what such writers left, and leaves everything else.
TEST_F(SafeWrite, AWriteClearsTheTemporariesThatKilledWritersLeftBesideIt) {
    // No process has a number this large; process 1 always runs.
    const std::vector<std::string> stale = {
        "config.ini.~999999999.tmp",
        "config.ini.tmp",  // the form of an earlier version's writer
    };
    const std::vector<std::string> kept = {
        "config.ini.~1.tmp",  // the same kind of file's, by a writer that runs
        "host.log.tmp",       // a log written while its program runs
        "notes.tmp",          // nobody's temporary
        "rec001.~1.tmp",      // a writer that runs
        "rec002.~abc.tmp",    // no process number
        "rec003.~-12.tmp",
        "vntgm003.LBM.~999999999.tmp",  // another kind of file's
    };
    const Bytes bytes = counting(10);
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        for (const std::string& name : stale) dir.write("data/" + name, "half");
        for (const std::string& name : kept) dir.write("data/" + name, "kept");
        if (quiet) {
            std::string reason;
            EXPECT_TRUE(write_file_safely("data/config.ini", bytes.data(), 10, &reason)) << reason;
        } else {
            EXPECT_EQ(write_file_safely("data/config.ini", bytes.data(), 10), 10);
        }
        std::vector<std::string> expected = kept;
        expected.push_back("config.ini");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names_in("data"), expected);
        EXPECT_EQ(dir.read("data/config.ini"), bytes);
        EXPECT_EQ(dir.read("data/rec001.~1.tmp"), (Bytes{'k', 'e', 'p', 't'}));
    }
}

// A process number is handed out again once its process has ended: a temporary whose number
// now belongs to a process that started after the file was last written (the first process,
// or this one, for a file written long before) was left by a writer that is gone. One written
// since that process started may be its own, and stays.
TEST_F(SafeWrite, AWriteClearsATemporaryWhoseWritersNumberWentToALaterProcess) {
    const std::string own = std::to_string(host_process_id());
    const std::vector<std::string> stale = {"rec001.3.~1.tmp", "rec001.5.~" + own + ".tmp"};
    const std::vector<std::string> kept = {"rec001.2.~1.tmp", "rec001.7.~" + own + ".tmp"};
    const auto long_ago =
        std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 3650);
    for (const std::string& name : stale) {
        dir.write("data/" + name, "half");
        std::filesystem::last_write_time(dir.host("data/" + name), long_ago);
    }
    for (const std::string& name : kept) dir.write("data/" + name, "kept");
    const Bytes bytes = counting(10);
    EXPECT_EQ(write_file_safely("data/rec001.4", bytes.data(), 10), 10);
    std::vector<std::string> expected = kept;
    expected.push_back("rec001.4");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in("data"), expected);
}

// The folder may hold other programs' files named like the game's temporaries, and in
// another process namespace a running writer's number may name no process here: a write
// clears only the temporaries of files with its own extension, and only its own old
// "<name>.tmp".
TEST_F(SafeWrite, AWriteClearsOnlyTheTemporariesOfItsOwnKindOfFile) {
    const std::vector<std::string> others = {
        "holiday.~999999999.tmp",
        "photo.jpg.~999999999.tmp",
        "settings.ini.tmp",
        "vntgm003.lbm.tmp",  // the old form is cleared for its own target only
        // Numbered files of another name, or not numbered.
        "rec002.3.~999999999.tmp",
        "rec001.txt.~999999999.tmp",
    };
    struct Case {
        const char* written;
        std::vector<std::string> cleared;
    };
    const Bytes bytes = counting(10);
    for (const Case& c :
         {Case{"config.ini", {"CONFIG.INI.~999999999.tmp", "settings.ini.~999999999.tmp"}},
          Case{"vntgm004.lbm", {"vntgm003.LBM.~999999999.tmp", "vntgm004.lbm.tmp"}},
          Case{"readme", {"readme.~999999999.tmp"}},
          // A file numbered in its extension: every number's of the same name.
          Case{"rec001.4", {"rec001.3.~999999999.tmp", "REC001.12.~999999999.tmp"}}}) {
        SCOPED_TRACE(c.written);
        std::filesystem::remove_all(dir.host("data"));
        dir.make_folder("data");
        for (const std::string& name : others) dir.write("data/" + name, "kept");
        for (const std::string& name : c.cleared) dir.write("data/" + name, "half");
        EXPECT_EQ(write_file_safely((std::string("data/") + c.written).c_str(), bytes.data(), 10),
                  10);
        std::vector<std::string> expected = others;
        expected.push_back(c.written);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names_in("data"), expected);
    }
}

TEST_F(SafeWrite, ANameThatCannotBeWrittenIsRefusedAndNamed) {
    dir.make_folder("data/folder.dat");
    const Bytes bytes = counting(10);
    testing::internal::CaptureStderr();
    EXPECT_EQ(write_file_safely("missing/x.dat", bytes.data(), 10), -1);
    EXPECT_EQ(write_file_safely("data/folder.dat", bytes.data(), 10), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("ERROR: File missing/x.dat: it could not be created"), std::string::npos);
    EXPECT_NE(said.find("ERROR: File data/folder.dat:"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir.host("data/folder.dat")));
    EXPECT_EQ(names_in("data"), std::vector<std::string>{"folder.dat"});
}

TEST_F(SafeWrite, GameNamesGoWhereTheirFolderIsRedirected) {
    // A start-up run earlier in the program may have read data/ locally: redirect it here.
    DirectoryEntry* data = directory_table;
    while (data->name != nullptr && std::string(data->name) != "data") ++data;
    ASSERT_NE(data->name, nullptr);
    const uint8_t was_redirected = data->redirect;
    data->redirect = 1;
    dir.make_folder("cd/data");
    std::snprintf(install_path, sizeof install_path, "cd/");
    const Bytes bytes = counting(10);
    EXPECT_EQ(write_file_safely("data/x.dat", bytes.data(), 10), 10);
    EXPECT_EQ(write_file_safely("data/y.dat", bytes.data(), 10, WriteNaming::kPlainName), 10);
    install_path[0] = 0;
    data->redirect = was_redirected;
    EXPECT_EQ(dir.read("cd/data/x.dat"), bytes);
    EXPECT_EQ(dir.read("data/y.dat"), bytes);
}

TEST_F(SafeWrite, TheQuietFormGivesTheReasonInsteadOfSayingIt) {
    const Bytes old_file = counting(100), new_file = counting(20000);
    dir.write("data/config.ini", old_file);
    std::string reason;
    testing::internal::CaptureStderr();
    {
        FullDisk disk(4096);
        EXPECT_FALSE(write_file_safely("data/config.ini", new_file.data(), 20000, &reason));
    }
    EXPECT_EQ(reason, "it could not be written whole (is the disk full?)");
    EXPECT_FALSE(write_file_safely("missing/config.ini", new_file.data(), 10, &reason));
    EXPECT_EQ(reason, "it could not be created (No such file or directory)");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(dir.read("data/config.ini"), old_file);

    ASSERT_TRUE(write_file_safely("data/config.ini", new_file.data(), 20000, &reason)) << reason;
    EXPECT_EQ(dir.read("data/config.ini"), new_file);
    EXPECT_EQ(names_in("data"), std::vector<std::string>{"config.ini"});
}

}  // namespace
