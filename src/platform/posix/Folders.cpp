// Folders on Linux (and the browser's emulated file system): the XDG base directory rules.
#include "platform/Folders.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/KeyBindings.h"

namespace tessary::platform {

std::filesystem::path executableFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

bool searchesInstalledDataFolders() { return true; }

std::string configDirectory() {
    // The XDG rules: a relative XDG_CONFIG_HOME is to be ignored.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tessary";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.config/tessary";
    return {};
}

}  // namespace tessary::platform
