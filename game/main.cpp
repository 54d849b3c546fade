// The program's entry: the machine the game runs on, then the game itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/program_entry.h"
#include "net/ipx_launcher.h"
#include "platform/address_space.h"
#include "platform/cd_drive.h"
#include "platform/dos_memory.h"
#include "platform/dpmi_descriptors.h"
#include "platform/dpmi_real_mode.h"
#include "platform/host.h"
#include "platform/input_devices.h"
#include "platform/ipx_udp.h"
#include "platform/sdl_host.h"
#include "platform/timer_chip.h"
#include "platform/uart.h"
#include "platform/video_devices.h"

namespace {

bool machine_running = false;

// Also run when the game ends the program itself (a start-up that cannot go on).
void stop_machine() {
    if (!machine_running) return;
    machine_running = false;
    remove_launcher();
    remove_ipx_driver();
    detach_uarts();
    remove_cd_drive();
    remove_video_devices();
    shutdown_host_backend();
    release_address_space();
}

}  // namespace

namespace {

bool asks_for_network_game(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        for (const char* word : {"--host", "--join", "--list"})
            if (std::strcmp(argv[i], word) == 0) return true;
    return false;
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
    install_timer_chip();
    attach_input_devices();
    // The network launcher finds the IPX driver and runs the game with the block it shares, so
    // that the front end's link set-up can offer IPX; it names the station's address only when
    // the command line asks for a network game.
    install_ipx_driver();
    std::string why;
    if (!attach_uarts_from_environment(why)) {
        std::fprintf(stderr, "game: cannot start: the serial line %s\n", why.c_str());
        return 1;
    }
    const int exit_code = run_launcher(argc, argv, game_main, asks_for_network_game(argc, argv));
    remove_ipx_driver();
    stop_machine();
    return exit_code;
}
