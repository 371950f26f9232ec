// A size as command lines write it, "WIDTHxHEIGHT": the whole text in decimal digits, or nothing.
// Each program applies its own bounds.
#pragma once

#include <optional>
#include <string>

namespace lightshow {

struct Size {
    int width = 0, height = 0;
};

std::optional<Size> size_from_text(const std::string& text);

}  // namespace lightshow
