// Archive entries in a build without zlib (the browser's): only stored entries can be read,
// and the game's data for it is packed that way.
#include "files/Archive.h"

namespace tessary {

StreamPtr Archive::inflateEntry(std::string_view name, std::int64_t, std::uint32_t,
                                std::uint32_t) const {
    warnEntry(name, "compressed entries are not supported in this build");
    return nullptr;
}

}  // namespace tessary
