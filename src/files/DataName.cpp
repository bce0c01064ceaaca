#include "files/DataName.h"

#include "base/Log.h"

namespace tessary {

namespace {
constexpr bool isSeparator(char c) { return c == '/' || c == '\\'; }
}  // namespace

bool staysInDataFolder(std::string_view name) {
    if (!name.empty() && isSeparator(name.front())) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end])) ++end;
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool acceptDataName(std::string_view name) {
    if (staysInDataFolder(name)) return true;
    warnFile(name, "names a file outside the data folder (absolute or through \"..\"); refused");
    return false;
}

}  // namespace tessary
