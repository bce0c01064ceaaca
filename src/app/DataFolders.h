#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// What the data lookup depends on, gathered once, so that any layout can be staged in tests.
struct DataEnvironment {
    std::filesystem::path exeDir;       // the folder of the running executable
    std::string xdgDataHome;            // $XDG_DATA_HOME, empty when unset
    std::string home;                   // $HOME, empty when unset
    std::string xdgDataDirs;            // $XDG_DATA_DIRS, empty when unset
    bool besideExecutableOnly = false;  // the system keeps a program's data with it (Windows)

    // This process: its executable's folder and the environment.
    static DataEnvironment ofThisProcess();
};

struct DataSearch {
    std::string found;                  // the first folder that holds game data; empty if none
    std::vector<std::string> searched;  // every folder looked in, in order

    // One line naming every folder searched, for when nothing was found.
    std::string notFoundMessage() const;
};

// A folder holds game data when it has gfx.bin or a loose startup.txt.
bool holdsGameData(const std::filesystem::path& folder);

// The folders to look in, in order. A folder given with --data is the only one: the player
// asked for it. Otherwise: the executable's folder (a build tree; on Windows the only one), <exe dir>/../share/tessary
// (an installed prefix, wherever it was moved), $XDG_DATA_HOME/tessary (default
// ~/.local/share/tessary), then each of $XDG_DATA_DIRS/tessary (default /usr/local/share and
// /usr/share). Relative XDG entries are ignored, as the XDG base directory rules ask; a folder
// reached twice is listed once.
std::vector<std::string> dataFolderCandidates(std::string_view dataOption,
                                              const DataEnvironment& env);

DataSearch findDataFolder(std::string_view dataOption, const DataEnvironment& env);

}  // namespace tessary
