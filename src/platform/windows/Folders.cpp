// Folders on Windows: the data beside the executable, the settings in the user's
// application-data folder.
#include "platform/Folders.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/KeyBindings.h"
#include "platform/windows/Utf16.h"

namespace tessary::platform {

std::filesystem::path executableFolder() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (n == 0) {
            std::error_code ec;
            return std::filesystem::current_path(ec);
        }
        if (n < name.size())
            return std::filesystem::path(std::wstring(name.data(), n)).parent_path();
        name.resize(name.size() * 2);  // a long path: ask again with room for it
    }
}

bool searchesInstalledDataFolders() { return false; }

std::string configDirectory() {
    // %APPDATA%\Tessary, made if missing; SDL returns it in UTF-8 with a closing separator.
    char* path = SDL_GetPrefPath(nullptr, "Tessary");
    if (path == nullptr) return {};
    std::string folder = path;
    SDL_free(path);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

}  // namespace tessary::platform
