// What the tests that run whole game programs as stations share: how long a station may take
// before it is taken for hung, how many turns a run plays, its shell script and its output.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace station_programs {

#ifdef GAME_SANITIZE
inline constexpr int kHangSeconds = 1500;
#else
inline constexpr int kHangSeconds = 300;
#endif

// How long a station playing that many turns may take before it is taken for hung: a long
// run (the soak's 10,000 turns) plays for longer than the short runs' limit at the game's own
// turn rate, so every further ten turns give it a second more.
inline int hang_seconds(int turns) {
    return kHangSeconds + turns / 10;
}

// The number of turns the variable asks for (the soak runs make the runs long), else the
// fallback.
inline int turns_asked(const char* variable, int fallback) {
    const char* text = std::getenv(variable);
    const int turns = text ? std::atoi(text) : 0;
    return turns > 0 ? turns : fallback;
}

inline std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a script in "sh -c"; the exit status as std::system gives it.
inline int run_script(const std::string& script) {
    std::string quoted;
    for (char c : script) {
        if (c == '"' || c == '$' || c == '\\' || c == '`') quoted += '\\';
        quoted += c;
    }
    return std::system(("sh -c \"" + quoted + "\"").c_str());
}

}  // namespace station_programs
