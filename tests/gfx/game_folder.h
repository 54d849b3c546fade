// Runs a test with a fresh, empty folder as the game's own folder (the DOS drive), so that the
// files it reads and writes are its own.
#pragma once

#include <filesystem>

#include "platform/dos_paths.h"
#include "tests/fixtures/scratch_dir.h"

class GameFolder {
  public:
    GameFolder() : previous_(dos_root()) { set_dos_root(scratch_.path().c_str()); }
    ~GameFolder() { set_dos_root(previous_.c_str()); }
    std::filesystem::path path() const { return scratch_.path(); }

  private:
    ScratchDir scratch_;
    std::string previous_;
};
