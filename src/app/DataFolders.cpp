/*
 * Works out where the game data lives. A DataEnvironment captures the executable's folder and the
 * XDG variables. dataFolderCandidates turns that into an ordered list of folders with duplicates
 * removed, and findDataFolder picks the first one for which holdsGameData is true. The search
 * keeps every candidate, so notFoundMessage can name them all when none matched. Because the
 * environment is a plain value, the ordering can be computed without reading the real process.
 */
#include "app/DataFolders.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "files/SystemFile.h"
#include "platform/Folders.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

std::string fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable reads as empty, the same as one set to nothing.
    return value ? value : "";
}

}  // namespace

DataEnvironment DataEnvironment::ofThisProcess() {
    DataEnvironment env;
    env.exeDir = platform::executableFolder();
    env.besideExecutableOnly = !platform::searchesInstalledDataFolders();
    // Where data sits only beside the executable, the XDG variables are never read and stay empty.
    if (env.besideExecutableOnly) return env;
    env.xdgDataHome = fromEnvironment("XDG_DATA_HOME");
    env.home = fromEnvironment("HOME");
    env.xdgDataDirs = fromEnvironment("XDG_DATA_DIRS");
    return env;
}

std::string DataSearch::notFoundMessage() const {
    std::string message = "no game data (gfx.bin or startup.txt) in ";
    for (std::size_t i = 0; i < searched.size(); ++i) {
        // With folders a, b and c the text ends "a, b or c". A single folder gets no separator.
        if (i > 0) message += i + 1 == searched.size() ? " or " : ", ";
        message += searched[i];
    }
    return message;
}

bool holdsGameData(const fs::path& folder) {
    std::error_code ec;
    // The error_code overloads make an unreadable or missing folder count as holding no data
    // instead of throwing.
    return fs::is_regular_file(folder / "gfx.bin", ec) ||
           fs::is_regular_file(folder / "startup.txt", ec);
}

std::vector<std::string> dataFolderCandidates(std::string_view dataOption,
                                              const DataEnvironment& env) {
    // A --data folder is returned alone even if it holds nothing, and findDataFolder then reports
    // it as searched.
    if (!dataOption.empty()) return {std::string(dataOption)};

    std::vector<std::string> folders;
    const auto add = [&](const fs::path& folder) {
        fs::path normal = folder.lexically_normal();
        // Normalising and then dropping a trailing separator makes "/opt/x/bin/../share/tessary"
        // and "/opt/x/share/tessary/" the same string, so the folder is listed once. A bare root
        // is left as it is.
        if (normal.has_relative_path() && !normal.has_filename()) normal = normal.parent_path();
        const std::string path = utf8Of(normal);
        if (std::find(folders.begin(), folders.end(), path) == folders.end())
            folders.push_back(path);
    };
    add(env.exeDir);
    if (env.besideExecutableOnly) return folders;
    add(env.exeDir / ".." / "share" / "tessary");

    // A relative or empty XDG_DATA_HOME falls back to HOME. With neither set, no user folder is
    // added.
    const fs::path dataHome = env.xdgDataHome;
    if (dataHome.is_absolute())
        add(dataHome / "tessary");
    else if (!env.home.empty())
        add(fs::path(env.home) / ".local" / "share" / "tessary");

    std::string_view dirs = env.xdgDataDirs;
    bool anyAbsolute = false;
    // Splits the value on ':'. Empty entries, as in "a::b", are not absolute, so they are skipped
    // like relative ones.
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const fs::path dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
        if (!dir.is_absolute()) continue;
        anyAbsolute = true;
        add(dir / "tessary");
    }
    // The defaults apply only when no entry was absolute, so a value holding only relative entries
    // behaves like an unset one.
    if (!anyAbsolute) {
        add("/usr/local/share/tessary");
        add("/usr/share/tessary");
    }
    return folders;
}

DataSearch findDataFolder(std::string_view dataOption, const DataEnvironment& env) {
    DataSearch search;
    search.searched = dataFolderCandidates(dataOption, env);
    for (const std::string& folder : search.searched)
        if (holdsGameData(pathOf(folder))) {
            search.found = folder;
            break;
        }
    return search;
}

}  // namespace tessary
