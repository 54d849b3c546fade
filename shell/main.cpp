// The program's entry: the machine the game runs on, then the game itself.
#include <cstdio>
#include <cstdlib>

#include "platform/address_space.h"
#include "platform/cd_drive.h"
#include "platform/dos_memory.h"
#include "platform/dpmi_descriptors.h"
#include "platform/dpmi_real_mode.h"
#include "platform/host.h"
#include "platform/input_devices.h"
#include "platform/sdl_host.h"
#include "platform/video_devices.h"
#include "shell/game/program_entry.h"

namespace {

bool machine_running = false;

// Also run when the game ends the program itself (a start-up that cannot go on).
void stop_machine() {
    if (!machine_running) return;
    machine_running = false;
    remove_cd_drive();
    remove_video_devices();
    shutdown_host_backend();
    release_address_space();
}

}  // namespace

int main(int argc, char** argv) {
    init_address_space();
    machine_running = true;
    std::atexit(stop_machine);
    install_host(make_sdl_host());
    if (const char* failure = host().start_failure()) {
        std::fprintf(stderr, "game: cannot start: %s\n", failure);
        return 1;
    }
    install_dos_memory();
    install_dpmi_descriptors();
    install_dpmi_real_mode();
    install_cd_drive();
    install_video_devices();
    attach_input_devices();
    const int exit_code = game_main(argc, argv);
    stop_machine();
    return exit_code;
}
