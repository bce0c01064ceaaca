/*
 * startupScriptProblem checks that startup.txt opens and has a title section, and returns the
 * message to show, or empty when all is well. loadIcon reads icon.bmp through openFile and decodes
 * a 32-bit BMP with masks and alpha itself. For any other picture it falls back to decodeImage,
 * which yields an opaque icon. loadWindowIcon hands the resulting ARGB pixels to the window.
 */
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
    // A negative size gives an empty buffer, and the resize below trims the text to what read
    // actually returned.
    std::string text(static_cast<std::size_t>(std::max(stream->size(), 0)), '\0');
    const std::int32_t got = stream->read(text.data(), static_cast<std::int32_t>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    if (!findSection(text, "title"))
        return "nothing to start: startup.txt in " + foldersSearched + " has no [ title ] section";
    return {};
}

namespace {

std::uint32_t le32(const std::uint8_t* p) {
    // Little-endian. p[3] is widened before the shift by 24, so a byte above 0x7F does not land in
    // the int sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

// Where an 8-bit channel sits in a 32-bit pixel; -1 for any other mask.
int channelShift(std::uint32_t mask) {
    // Only whole-byte masks pass. For example, 0xFF0000 gives 16, while 0xFFFF gives -1.
    for (int shift = 0; shift <= 24; shift += 8)
        if (mask == 0xFFu << shift) return shift;
    return -1;
}

// A 32-bit BMP with colour masks and an alpha mask (a version 3 or later info header), as
// icons are stored: decoded with its alpha. False for any other kind of BMP.
bool decodeAlphaBmp(const std::vector<std::uint8_t>& file, std::vector<std::uint32_t>& argb,
                    int& width, int& height) {
    // 14 bytes of file header plus at least 56 bytes of info header, which covers the four masks
    // read below.
    if (file.size() < 14 + 56 || file[0] != 'B' || file[1] != 'M') return false;
    const std::uint8_t* info = file.data() + 14;
    const std::uint32_t offset = le32(file.data() + 10);
    const auto w = static_cast<std::int32_t>(le32(info + 4));
    const auto h = static_cast<std::int32_t>(le32(info + 8));
    // The info header must be at least 56 bytes long, with 32 bits per pixel and compression type
    // 3, meaning bit fields given by masks.
    if (le32(info) < 56 || (info[14] | info[15] << 8) != 32 || le32(info + 16) != 3) return false;
    const int shifts[4] = {channelShift(le32(info + 40)), channelShift(le32(info + 44)),
                           channelShift(le32(info + 48)), channelShift(le32(info + 52))};
    const int rows = h < 0 ? -h : h;  // negative: top row first
    // Icons are limited to 256 by 256, and the pixel data after offset must hold w × rows × 4
    // bytes.
    if (std::min({shifts[0], shifts[1], shifts[2], shifts[3]}) < 0 || w <= 0 || w > 256 ||
        rows == 0 || rows > 256 || offset > file.size() ||
        file.size() - offset < std::size_t(w) * std::size_t(rows) * 4)
        return false;
    width = w;
    height = rows;
    argb.resize(std::size_t(w) * std::size_t(rows));
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* p =
            file.data() + offset + std::size_t(h < 0 ? y : rows - 1 - y) * w * 4;
        for (int x = 0; x < w; ++x, p += 4) {
            const std::uint32_t v = le32(p);
            // The alpha, red, green and blue masks place each byte from the top down. With an
            // alpha shift of 24 and a red shift of 16, v = 0x80FF0000 becomes 0x80FF0000.
            argb[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                (v >> shifts[3] & 0xFF) << 24 | (v >> shifts[0] & 0xFF) << 16 |
                (v >> shifts[1] & 0xFF) << 8 | (v >> shifts[2] & 0xFF);
        }
    }
    return true;
}

}  // namespace

bool loadIcon(std::vector<std::uint32_t>& argb, int& width, int& height) {
    const StreamPtr stream = openFile("icon.bmp");
    if (!stream) return false;
    std::vector<std::uint8_t> file(static_cast<std::size_t>(std::max(stream->size(), 0)));
    file.resize(static_cast<std::size_t>(
        std::max(stream->read(file.data(), static_cast<std::int32_t>(file.size())), 0)));
    if (decodeAlphaBmp(file, argb, width, height)) return true;
    // Any other picture the texture decoder reads is shown opaque.
    const DecodedImagePtr icon = decodeImage("icon.bmp", file);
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
    // When no icon loads, the window keeps whatever icon it had.
    if (loadIcon(argb, width, height)) window.setIcon(argb.data(), width, height);
}

}  // namespace tessary
