// A scratch game folder for the tests of the data-file readers, with a fresh machine (address
// space and memory manager) and the configuration globals put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/address_space.h"
#include "platform/dos_paths.h"
#include "platform/interrupts.h"
#include "shell/configuration.h"
#include "shell/file_services.h"
#include "shell/memory_manager.h"
#include "shell/texture_pages.h"
#include "tests/fixtures/scratch_dir.h"

class DataFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_dos_root(dir.path().c_str());
        std::memcpy(saved_install_path_, install_path, sizeof install_path);
        std::memcpy(saved_directories_, directory_table, sizeof directory_table);
        std::memcpy(saved_language_, language_code, sizeof language_code);
        release_all_memory();
        reset_interrupts();
        init_address_space(16u * 1024 * 1024);
    }
    void TearDown() override {
        free_language_text();
        free_texture_pages();
        release_all_memory();
        release_address_space();
        reset_interrupts();
        std::memcpy(install_path, saved_install_path_, sizeof install_path);
        std::memcpy(directory_table, saved_directories_, sizeof directory_table);
        std::memcpy(language_code, saved_language_, sizeof language_code);
    }
    std::string host(const std::string& relative) const { return dir.host(relative); }
    // The state before config.ini is read: nothing installed, every group on the CD.
    static void fresh_defaults() {
        install_path[0] = 0;
        language_code[0] = 0;
        for (DirectoryEntry* e = directory_table; e->name; ++e) {
            e->redirect = std::strcmp(e->name, "qdata") != 0;
        }
    }

    ScratchDir dir;

  private:
    char saved_install_path_[sizeof install_path];
    DirectoryEntry saved_directories_[8];
    char saved_language_[sizeof language_code];
};
