// Names of the values of an enum used as a described field; specialise next to the enum.
#pragma once

#include <string>
#include <vector>

namespace platform {

template <class E>
struct EnumNames {
    static std::vector<std::string> names() { return {}; }
};

}  // namespace platform
