#pragma once
#include <filesystem>

// Where this system keeps a program's files (src/platform/posix, src/platform/windows).
namespace tessary::platform {

// The folder of the running executable; the current folder when the system does not say.
std::filesystem::path executableFolder();

// Whether the game's data may also lie in an installed prefix and the XDG data folders (Linux);
// elsewhere it lies beside the executable only.
bool searchesInstalledDataFolders();

}  // namespace tessary::platform
