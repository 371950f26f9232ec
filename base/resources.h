// Store of resources carried inside the program. A locator "incbin::NAME" opens the block
// registered under NAME; any other locator is refused.
#pragma once

#include <cstddef>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lightshow {

using Bytes = std::span<const std::byte>;

struct ResourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Resources {
public:
    void add(std::string_view name, Bytes block);
    Bytes open(std::string_view locator) const;  // throws ResourceError

private:
    std::map<std::string, Bytes, std::less<>> blocks_;
};

}  // namespace lightshow
