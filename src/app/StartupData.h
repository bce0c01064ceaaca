#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tessary {

namespace platform {
class Window;
}

// What keeps the game from starting with the data it found: empty when "startup.txt" (a loose
// file or an archive entry) has a title section; otherwise one sentence naming the data
// folders that were searched.
std::string startupScriptProblem(const std::string& foldersSearched);

// "icon.bmp" of the data (loose file, then archives) as 0xAARRGGBB pixels, top row first:
// with its alpha when it is a 32-bit BMP with an alpha mask, opaque when another picture the
// texture decoder reads. False without one (silently: older data has none) or when it is
// damaged (with a warning).
bool loadIcon(std::vector<std::uint32_t>& argb, int& width, int& height);

// Sets that icon on the window; without one the window keeps the desktop's default.
void loadWindowIcon(platform::Window& window);

}  // namespace tessary
