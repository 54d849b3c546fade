// glossa CODE: prepares the game in the current folder for one language by writing its
// config.ini. Exit status 0 when config.ini is written, 1 after the usage text, 2 when it could
// not be written (the old one is then kept).
#include <cstdio>
#include <string>

#include "platform/dos_paths.h"
#include "shell/safe_write.h"
#include "tools/glossa/language_setup.h"

int main(int argc, char** argv) {
    // The folder as the game's machine names it: its own folder is the root of drive C, so
    // the config.ini written leads the game back to that folder wherever it lies on the host.
    const LanguageSetup setup = set_up_language(argc, argv, dos_current_directory());
    switch (setup.outcome) {
        case SetupOutcome::usage:
            std::fputs(setup.text.c_str(), stdout);
            return 1;
        case SetupOutcome::refused:
            std::fprintf(stderr, "glossa: %s\n", setup.text.c_str());
            return 2;
        case SetupOutcome::write:
            break;
    }
    std::string reason;
    if (!write_file_safely("config.ini", setup.text.data(),
                           static_cast<uint32_t>(setup.text.size()), &reason)) {
        std::fprintf(stderr, "glossa: cannot write config.ini: %s\n", reason.c_str());
        return 2;
    }
    return 0;
}
