#pragma once

#include <cctype>
#include <string>

// A gtest parameter name from a case's title: letters and digits kept, everything else an underscore.
template <class Info> std::string CaseName(const Info& info) {
    std::string name = info.param.title;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}
