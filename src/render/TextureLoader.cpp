#include "render/TextureLoader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "files/DataName.h"
#include "files/Stream.h"

namespace tessary {
namespace {

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr std::size_t fileHeaderSize = 14;
constexpr std::size_t infoHeaderSize = 40;

}  // namespace

DecodedImagePtr makeImage(int width, int height) {
    auto result = std::make_unique<DecodedImage>();
    const int pitch = (3 * width + 3) & ~3;
    result->pixels.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0);
    result->image.width = width;
    result->image.height = height;
    result->image.pitch = pitch;
    result->image.reserved = 0;
    result->image.pixels = result->pixels.data();
    return result;
}

DecodedImagePtr boxFilter(const TextureImage& image, int maxSide) {
    const int w = std::min(image.width, maxSide);
    const int h = std::min(image.height, maxSide);
    DecodedImagePtr result = makeImage(w, h);
    for (int ty = 0; ty < h; ++ty) {
        const std::int64_t y0 = std::int64_t{ty} * image.height / h;
        const std::int64_t y1 = std::int64_t{ty + 1} * image.height / h;
        std::uint8_t* out =
            result->pixels.data() + static_cast<std::size_t>(result->image.pitch) * ty;
        for (int tx = 0; tx < w; ++tx, out += 3) {
            const std::int64_t x0 = std::int64_t{tx} * image.width / w;
            const std::int64_t x1 = std::int64_t{tx + 1} * image.width / w;
            std::uint64_t sum[3] = {};
            for (std::int64_t y = y0; y < y1; ++y) {
                const std::uint8_t* p = image.pixels + y * image.pitch + 3 * x0;
                for (std::int64_t x = x0; x < x1; ++x, p += 3)
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
            }
            const auto n = static_cast<std::uint64_t>((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return result;
}

DecodedImagePtr decodeBmp(std::string_view name, std::span<const std::uint8_t> file) {
    if (file.size() < fileHeaderSize + infoHeaderSize) {
        warnFile(name, "BMP header is truncated");
        return nullptr;
    }
    const std::uint8_t* head = file.data();
    if (head[0] != 'B' || head[1] != 'M') {
        warnFile(name, "not a BMP file");
        return nullptr;
    }
    const std::uint32_t dataOffset = le32(head + 10);
    const std::uint8_t* info = head + fileHeaderSize;
    const auto width = static_cast<std::int32_t>(le32(info + 4));
    const auto height = static_cast<std::int32_t>(le32(info + 8));
    const int bits = le16(info + 14);
    const std::uint32_t coloursUsed = le32(info + 32);

    if (width <= 0 || height <= 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) {
        warnFile(name, "BMP has an unusable size");
        return nullptr;
    }
    if (bits != 8 && bits != 24 && bits != 32) {
        warnFile(name, "BMP bit depth is not 8, 24 or 32");
        return nullptr;
    }

    // The colour table follows the 40-byte info header: blue, green, red, reserved.
    std::uint8_t table[256][4] = {};
    if (bits == 8) {
        const std::size_t entries = (coloursUsed >= 1 && coloursUsed <= 256) ? coloursUsed : 256;
        if (fileHeaderSize + infoHeaderSize + 4 * entries > file.size()) {
            warnFile(name, "BMP colour table runs past the end of the file");
            return nullptr;
        }
        std::memcpy(table, head + fileHeaderSize + infoHeaderSize, 4 * entries);
    }

    const std::size_t bytesPerPixel = static_cast<std::size_t>(bits / 8);
    const std::size_t pixelBytes = bytesPerPixel * static_cast<std::size_t>(width);
    const std::size_t rowSize = (pixelBytes + 3) & ~std::size_t{3};
    // The last row's padding may be missing; its pixels may not.
    const std::size_t needed = rowSize * static_cast<std::size_t>(height - 1) + pixelBytes;
    if (dataOffset > file.size() || file.size() - dataOffset < needed) {
        warnFile(name, "BMP pixel data runs past the end of the file");
        return nullptr;
    }

    DecodedImagePtr result = makeImage(width, height);
    const int pitch = result->image.pitch;
    for (int i = 0; i < height; ++i) {  // the file stores the bottom row first
        const std::uint8_t* src = head + dataOffset + rowSize * static_cast<std::size_t>(i);
        std::uint8_t* dst =
            result->pixels.data() + static_cast<std::size_t>(pitch) * (height - 1 - i);
        if (bits == 8) {
            for (int x = 0; x < width; ++x, dst += 3) std::memcpy(dst, table[src[x]], 3);
        } else {
            for (int x = 0; x < width; ++x, dst += 3, src += bytesPerPixel)
                std::memcpy(dst, src, 3);
        }
    }
    return result;
}

DecodedImagePtr decodeImage(std::string_view name, std::span<const std::uint8_t> file) {
    if (hasExtension(name, "bmp")) return decodeBmp(name, file);
    if (hasExtension(name, "jpg")) return decodeJpeg(name, file);
    warnFile(name, "not a BMP or JPEG file name");
    return nullptr;
}

DecodedImagePtr loadImage(std::string_view name) {
    if (!hasExtension(name, "bmp") && !hasExtension(name, "jpg")) {
        warnFile(name, "not a BMP or JPEG file name");
        return nullptr;
    }
    StreamPtr stream = openFile(name);
    if (!stream) {
        warnFile(name, "cannot open the file");
        return nullptr;
    }
    std::vector<std::uint8_t> file(static_cast<std::size_t>(std::max(stream->size(), 0)));
    if (stream->read(file.data(), static_cast<std::int32_t>(file.size())) !=
        static_cast<std::int32_t>(file.size())) {
        warnFile(name, "cannot read the file");
        return nullptr;
    }
    releaseStream(stream);
    return decodeImage(name, file);
}

}  // namespace tessary
