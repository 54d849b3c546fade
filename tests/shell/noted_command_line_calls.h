// The command line's calls out as stand-ins that note each call in the call log.
#pragma once

#include <string>

#include "game/command_line.h"
#include "tests/shell/call_log.h"

inline CommandLineCalls noted_command_line_calls() {
    return {
        .set_external_controller_driver =
            [](uint32_t a) { note_call("external driver " + std::to_string(a)); },
        .set_launcher_block = [](uint32_t a) { note_call("launcher " + std::to_string(a)); },
    };
}
