/*
 * Decides whether a file name taken from data stays inside the data folder, and matches file
 * extensions without regard to case; acceptDataName is the same check, plus a warning through the
 * log when the name is refused.
 */
#include "files/DataName.h"

#include "base/Log.h"

namespace tessary {

namespace {
constexpr bool isSeparator(char c) { return c == '/' || c == '\\'; }
}  // namespace

bool staysInDataFolder(std::string_view name) {
    if (!name.empty() && isSeparator(name.front())) return false;
    std::size_t start = 0;
    // The loop runs until start passes the size, so the last component is tested too, even an
    // empty one after a trailing separator; "a/../b" splits into "a", "..", "b" and is refused,
    // while "..." or "a..b" pass.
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

bool hasExtension(std::string_view name, std::string_view letters) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = name.substr(dot + 1);
    if (ext.size() < letters.size()) return false;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        char c = ext[i];
        // Only the name's bytes are lowered, so letters must be given in lower case; "X.JPGZ" with
        // "jpg" compares j, p, g and matches.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != letters[i]) return false;
    }
    return true;
}

}  // namespace tessary
