// Names for the cases of a table of tests: the case's own words, with every character that a
// test name may not hold turned into '_'.
#pragma once

#include <cctype>
#include <string>

inline std::string case_name(const char* words) {
    std::string name = words;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}
