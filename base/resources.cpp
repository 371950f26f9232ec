/*
 * Keeps spans by name without copying their bytes, so a registered block must outlive its use
 * through open().
 */
#include "base/resources.h"

namespace lightshow {

// Adding a name again replaces its earlier block.
void Resources::add(std::string_view name, Bytes block) { blocks_.insert_or_assign(std::string(name), block); }

Bytes Resources::open(std::string_view locator) const {
    constexpr std::string_view prefix = "incbin::";
    if (!locator.starts_with(prefix))
        throw ResourceError("unknown resource locator \"" + std::string(locator) + "\" (expected incbin::NAME)");
    // The map's std::less<> allows this lookup without building a std::string.
    const auto it = blocks_.find(locator.substr(prefix.size()));
    if (it == blocks_.end())
        throw ResourceError("no embedded resource named \"" + std::string(locator.substr(prefix.size())) + "\"");
    return it->second;
}

}  // namespace lightshow
