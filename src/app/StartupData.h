#pragma once
#include <string>

namespace tessary {

namespace platform {
class Window;
}

// What keeps the game from starting with the data it found: empty when "startup.txt" (a loose
// file or an archive entry) has a title section; otherwise one sentence naming the data
// folders that were searched.
std::string startupScriptProblem(const std::string& foldersSearched);

// Sets "icon.bmp" of the data (loose file, then archives) as the window's icon; without one
// the window keeps the desktop's default, and a damaged one is warned about.
void loadWindowIcon(platform::Window& window);

}  // namespace tessary
