// make_demo_data FOLDER: writes the demo data tree into FOLDER, the folder the game is then
// started in.
#include <cstdio>

#include "tests/fixtures/demo_data.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo_data FOLDER\n");
        return 2;
    }
    return fixtures::make_demo_data(argv[1]) ? 0 : 1;
}
