#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The small text files a player keeps between runs (key bindings, settings): read whole up
// to a cap, written whole so that a failed write leaves the old file as it was.

// Nothing a player writes by hand needs more than this.
inline constexpr std::size_t kPlayerFileCap = 64 * 1024;

enum class PlayerFileRead {
    Read,     // text holds the file
    Missing,  // no such file
    Failed,   // error says why: a directory, too large, unreadable
};
PlayerFileRead readPlayerFile(const std::string& path, std::string& text, std::string& error,
                              std::size_t cap = kPlayerFileCap);

// Writes text to path: through a symbolic link to its target, into a temporary file beside
// the target and renamed over it, making the folder when needed. A path that names anything
// but a regular file (a device, a folder) is refused. False, with error saying why.
bool writePlayerFile(const std::string& path, std::string_view text, std::string& error);

// Warns of each problem of a file, up to a few; then one line says how many more there were.
void warnProblems(const std::vector<std::string>& problems, std::string_view source);

}  // namespace tessary
