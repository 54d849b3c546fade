// The program's entry: the machine the game runs on, then the game itself.
#include "platform/address_space.h"
#include "platform/host.h"
#include "platform/sdl_host.h"
#include "shell/game/program_entry.h"

int main(int argc, char** argv) {
    init_address_space();
    install_host(make_sdl_host());
    const int exit_code = game_main(argc, argv);
    shutdown_host_backend();
    release_address_space();
    return exit_code;
}
