/*
 * Accepts a size only when sscanf consumes the whole text: "640x480x" yields both numbers but
 * stops after 7 of 8 characters.
 */
#include "base/size_text.h"

#include <cstdio>

namespace lightshow {

std::optional<Size> size_from_text(const std::string& text) {
    Size s;
    int used = 0;
    // The character check refuses signs and spaces, which %d would accept.
    if (text.find_first_not_of("0123456789x") != std::string::npos ||
        std::sscanf(text.c_str(), "%6dx%6d%n", &s.width, &s.height, &used) != 2 || used != int(text.size()))
        return std::nullopt;
    return s;
}

}  // namespace lightshow
