/*
 * Tests how the game's data folder is found. Each case builds a file layout in a temporary folder
 * and passes findDataFolder an environment (executable folder, XDG data home, home folder, XDG
 * data dirs) and an optional --data value. It then checks the folder found, that the search list
 * is not empty, and that a failed search's message names each folder searched. A second test
 * checks the order of dataFolderCandidates directly with absolute paths that are never created,
 * and a third checks the wording of the message. The fixture's at() fills in "{root}" so the
 * tables can be literals, and touch() makes a file along with its parent folders.
 */
#include "app/DataFolders.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace tessary {
namespace {

namespace fs = std::filesystem;

class DataFoldersTest : public ::testing::Test {
protected:
    // "{root}" in a path stands for the temporary folder.
    std::string at(std::string path) const {
        // 6 is the length of "{root}". The search starts again from the beginning after each
        // replacement, so every occurrence in the path is filled.
        for (auto pos = path.find("{root}"); pos != std::string::npos; pos = path.find("{root}"))
            path.replace(pos, 6, root.string());
        return path;
    }
    void touch(const std::string& relative) const {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        // The temporary ofstream is closed at the end of the statement, so the file exists before
        // the search runs.
        std::ofstream(path) << "x";
    }

    test::TempFolder root;
};

TEST_F(DataFoldersTest, EachLayoutFindsItsData) {
    struct Layout {
        const char* name;
        std::vector<const char*> files;  // under the temporary folder
        const char* exeDir;
        const char* dataOption;
        const char* xdgDataHome;
        const char* xdgDataDirs;
        const char* found;  // empty: nothing found
    };
    // Some cases to note: when both bin and share hold gfx.bin, bin wins. A --data folder without
    // data finds nothing, even with gfx.bin beside the executable. sfx.bin alone does not count;
    // only gfx.bin or startup.txt do.
    const Layout layouts[] = {
        {"build tree",
         {"build/tessary", "build/gfx.bin", "build/sfx.bin"},
         "{root}/build",
         "",
         "",
         "{root}/sys",
         "{root}/build"},
        {"prefix install",
         {"usr/bin/tessary", "usr/share/tessary/gfx.bin"},
         "{root}/usr/bin",
         "",
         "",
         "{root}/sys",
         "{root}/usr/share/tessary"},
        {"relocated prefix",
         {"home/me/games/t2/bin/tessary", "home/me/games/t2/share/tessary/gfx.bin"},
         "{root}/home/me/games/t2/bin",
         "",
         "",
         "{root}/sys",
         "{root}/home/me/games/t2/share/tessary"},
        {"beside the executable wins",
         {"p/bin/gfx.bin", "p/share/tessary/gfx.bin"},
         "{root}/p/bin",
         "",
         "",
         "{root}/sys",
         "{root}/p/bin"},
        {"--data is the only folder",
         {"bin/gfx.bin", "mod/startup.txt"},
         "{root}/bin",
         "{root}/mod",
         "",
         "{root}/sys",
         "{root}/mod"},
        {"--data without data", {"bin/gfx.bin"}, "{root}/bin", "{root}/none", "", "{root}/sys", ""},
        {"XDG data home by default",
         {"bin/tessary", "home/.local/share/tessary/gfx.bin", "sys/tessary/gfx.bin"},
         "{root}/bin",
         "",
         "",
         "{root}/sys",
         "{root}/home/.local/share/tessary"},
        {"XDG data home set",
         {"xdg/tessary/startup.txt", "home/.local/share/tessary/gfx.bin"},
         "{root}/bin",
         "",
         "{root}/xdg",
         "{root}/sys",
         "{root}/xdg/tessary"},
        {"second XDG data dir",
         {"b/tessary/gfx.bin"},
         "{root}/bin",
         "",
         "",
         "{root}/a:relative:{root}/b",
         "{root}/b/tessary"},
        {"sfx.bin alone is not data",
         {"bin/sfx.bin", "bin/tessary"},
         "{root}/bin",
         "",
         "",
         "{root}/sys",
         ""},
        {"nothing found", {"bin/tessary"}, "{root}/bin", "", "", "{root}/sys", ""},
        {"a folder named beyond ASCII",
         {"Spiel Ünïcødé/gfx.bin"},
         "{root}/Spiel Ünïcødé",
         "",
         "",
         "{root}/sys",
         "{root}/Spiel Ünïcødé"},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // Removes the whole temporary folder, so one layout never sees the previous layout's
        // files; touch recreates the folders it needs.
        fs::remove_all(root);
        for (const char* file : layout.files) touch(file);
        // The home folder is always {root}/home, so when no XDG data home is given,
        // home/.local/share/tessary is used.
        const DataEnvironment env{at(layout.exeDir), at(layout.xdgDataHome), at("{root}/home"),
                                  at(layout.xdgDataDirs)};
        const DataSearch search = findDataFolder(at(layout.dataOption), env);
        EXPECT_EQ(search.found, at(layout.found));
        // Even a failed search reports the folders it tried.
        ASSERT_FALSE(search.searched.empty());
        if (search.found.empty()) {
            for (const std::string& folder : search.searched)
                EXPECT_NE(search.notFoundMessage().find(folder), std::string::npos) << folder;
        }
    }
}

TEST_F(DataFoldersTest, SearchOrderAndDefaults) {
    struct Case {
        DataEnvironment env;
        const char* dataOption;
        std::vector<std::string> expected;
    };
    // Case 2: /usr/bin/../share/tessary and /usr/share/ name the same folder, so it appears once.
    // Case 3: an executable in /g gives /share/tessary. Case 5: the trailing slash on the
    // executable folder is dropped, and with no home folder there is no home candidate.
    const Case cases[] = {
        {{"/opt/t/bin", "", "/home/me", ""},
         "",
         {"/opt/t/bin", "/opt/t/share/tessary", "/home/me/.local/share/tessary",
          "/usr/local/share/tessary", "/usr/share/tessary"}},
        // /usr/bin/../share/tessary and the second XDG data dir are the same folder.
        {{"/usr/bin", "/x/data", "/home/me", "/usr/share/:/usr/local/share"},
         "",
         {"/usr/bin", "/usr/share/tessary", "/x/data/tessary", "/usr/local/share/tessary"}},
        // Relative XDG folders are ignored; the defaults stand in when nothing is left.
        {{"/g", "rel", "/h", "rel:other"},
         "",
         {"/g", "/share/tessary", "/h/.local/share/tessary", "/usr/local/share/tessary",
          "/usr/share/tessary"}},
        {{"/g", "", "", ""}, "my data", {"my data"}},
        {{"/opt/t/bin/", "", "", "/x"}, "", {"/opt/t/bin", "/opt/t/share/tessary", "/x/tessary"}},
        // A system that keeps a program's data with it (Windows): the executable's folder only.
        {{"/opt/game", "/x", "/home/me", "/usr/share", true}, "", {"/opt/game"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.exeDir.string());
        // The whole list is compared, so both order and length matter: a candidate that is added,
        // dropped or duplicated fails the case.
        EXPECT_EQ(dataFolderCandidates(c.dataOption, c.env), c.expected);
    }
}

TEST_F(DataFoldersTest, MessageNamesEveryFolderInOrder) {
    // The found folder is empty and three folders were searched: the message joins them with
    // commas and puts "or" before the last.
    const DataSearch search{"", {"/a", "/b/tessary", "/c/tessary"}};
    EXPECT_EQ(search.notFoundMessage(),
              "no game data (gfx.bin or startup.txt) in /a, /b/tessary or /c/tessary");
}

}  // namespace
}  // namespace tessary
