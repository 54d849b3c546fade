/*
 * Answers each lookup from a map of overrides first and from the process environment only when the
 * name has no entry there. Numbers are read through the same lookup, so overrides reach them too.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

// An entry without a value marks a removed name; a name with no entry falls through to getenv.
std::map<std::string, std::optional<std::string>> overrides;

}  // namespace

const char* machine_environment(const char* name) {
    auto it = overrides.find(name);
    if (it == overrides.end()) return std::getenv(name);
    return it->second ? it->second->c_str() : nullptr;
}

void set_machine_environment(const char* name, const char* value) {
    if (value) {
        overrides[name] = std::string(value);
    } else {
        overrides[name] = std::nullopt;
    }
}

void clear_machine_environment() {
    overrides.clear();
}

unsigned machine_environment_number(const char* name, unsigned fallback, unsigned most) {
    const char* text = machine_environment(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // The whole text must be consumed: "12x" gives the fallback, as does 300 when most is 255.
    return *end == '\0' && value <= most ? static_cast<unsigned>(value) : fallback;
}
