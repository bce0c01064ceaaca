#include "app/StartupData.h"

#include "files/Stream.h"
#include "platform/Window.h"
#include "render/TextureLoader.h"
#include "scene/Script.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

void loadWindowIcon(platform::Window& window) {
    // Absent is fine (older data); loadImage would warn about it.
    if (!openFile("icon.bmp")) return;
    const DecodedImagePtr icon = loadImage("icon.bmp");
    if (!icon) return;
    const TextureImage& image = icon->image;
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(image.width) *
                                    static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch;
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = row + 3 * x;
            argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                 static_cast<std::size_t>(x)] =
                0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
        }
    }
    window.setIcon(argb.data(), image.width, image.height);
}

}  // namespace tessary
