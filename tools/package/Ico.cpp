/*
 * Writes a Windows icon file: a 6-byte header, a 16-byte directory entry per image, then every
 * image's PNG bytes in the same order.
 */
#include "Ico.h"

namespace tessary::package {
namespace {

// Little-endian, as the ICO format stores its fields.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> icoFile(const std::vector<IcoImage>& images) {
    std::vector<std::uint8_t> out;
    put16(out, 0);  // reserved
    put16(out, 1);  // an icon
    put16(out, static_cast<std::uint32_t>(images.size()));
    // The first PNG starts after the header and all directory entries; with four images that is 6
    // + 64 = 70, and each next offset adds the previous PNG's length.
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const IcoImage& image : images) {
        // A width and height byte of 0 stands for 256; any size of 256 or more is written as 0.
        const auto side = static_cast<std::uint8_t>(image.size >= 256 ? 0 : image.size);  // 0: 256
        out.push_back(side);
        out.push_back(side);
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);   // planes
        put16(out, 32);  // bits per pixel
        put32(out, static_cast<std::uint32_t>(image.png.size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(image.png.size());
    }
    for (const IcoImage& image : images) out.insert(out.end(), image.png.begin(), image.png.end());
    return out;
}

}  // namespace tessary::package
