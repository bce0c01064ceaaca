#include "app/StartupData.h"

#include "files/Stream.h"
#include "platform/Window.h"
#include "render/TextureLoader.h"
#include "scene/Script.h"

#include <algorithm>

namespace tessary {

std::string startupScriptProblem(const std::string& foldersSearched) {
    const StreamPtr stream = openFile("startup.txt");
    if (!stream)
        return "nothing to start: no startup.txt (loose or in gfx.bin) in " + foldersSearched;
    std::string text(static_cast<std::size_t>(std::max(stream->size(), 0)), '\0');
    const std::int32_t got = stream->read(text.data(), static_cast<std::int32_t>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    if (!findSection(text, "title"))
        return "nothing to start: startup.txt in " + foldersSearched + " has no [ title ] section";
    return {};
}

bool loadIcon(std::vector<std::uint32_t>& argb, int& width, int& height) {
    if (!openFile("icon.bmp")) return false;
    const DecodedImagePtr icon = loadImage("icon.bmp");
    if (!icon) return false;
    const TextureImage& image = icon->image;
    width = image.width;
    height = image.height;
    argb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint32_t* out = argb.data();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* p = image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch;
        for (int x = 0; x < width; ++x, p += 3)
            *out++ = 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
    return true;
}

void loadWindowIcon(platform::Window& window) {
    std::vector<std::uint32_t> argb;
    int width = 0;
    int height = 0;
    if (loadIcon(argb, width, height)) window.setIcon(argb.data(), width, height);
}

}  // namespace tessary
