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

namespace {

// The box filter over a picture given a row at a time (rowAt(y) answers row y's pixels,
// blue-green-red, valid until the next call), so a large picture never has to exist in full:
// each source row is read once and added into the sums of the texel row it falls in.
template <typename RowAt>
DecodedImagePtr boxFilterRows(int width, int height, int maxSide, RowAt rowAt) {
    const int w = std::min(width, maxSide);
    const int h = std::min(height, maxSide);
    DecodedImagePtr result = makeImage(w, h);
    std::vector<int> columnEnd(static_cast<std::size_t>(w));
    for (int tx = 0; tx < w; ++tx)
        columnEnd[static_cast<std::size_t>(tx)] =
            static_cast<int>(std::int64_t{tx + 1} * width / w);
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(w) * 3);
    for (int ty = 0; ty < h; ++ty) {
        const auto y0 = static_cast<int>(std::int64_t{ty} * height / h);
        const auto y1 = static_cast<int>(std::int64_t{ty + 1} * height / h);
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* p = rowAt(y);
            std::uint64_t* sum = sums.data();
            for (int tx = 0, x = 0; tx < w; ++tx, sum += 3)
                for (const int end = columnEnd[static_cast<std::size_t>(tx)]; x < end; ++x, p += 3)
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
        }
        std::uint8_t* out =
            result->pixels.data() + static_cast<std::size_t>(result->image.pitch) * ty;
        for (int tx = 0; tx < w; ++tx) {
            const int x0 = tx == 0 ? 0 : columnEnd[static_cast<std::size_t>(tx - 1)];
            const auto n = static_cast<std::uint64_t>(y1 - y0) *
                           static_cast<std::uint64_t>(columnEnd[static_cast<std::size_t>(tx)] - x0);
            for (int c = 0; c < 3; ++c)
                out[3 * tx + c] = static_cast<std::uint8_t>(
                    (sums[3 * static_cast<std::size_t>(tx) + c] + n / 2) / n);
        }
    }
    return result;
}

}  // namespace

DecodedImagePtr boxFilter(const TextureImage& image, int maxSide) {
    return boxFilterRows(image.width, image.height, maxSide, [&image](int y) {
        return image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch;
    });
}

namespace {

constexpr std::size_t bmpHeadSize = fileHeaderSize + infoHeaderSize + 4 * 256;

// What the headers of a BMP say, checked against the file's size.
struct BmpLayout {
    int width = 0, height = 0, bits = 0;
    std::size_t dataOffset = 0, bytesPerPixel = 0, pixelBytes = 0, rowSize = 0;
    std::uint8_t table[256][4] = {};  // colour table of 8-bit files: blue, green, red, reserved

    bool exceedsRenderers() const { return width > MAX_DECODED_SIDE || height > MAX_DECODED_SIDE; }
};

// head: the file's first min(fileSize, bmpHeadSize) bytes. False, with one warning, when the
// file is not a BMP this loader takes.
bool readBmpLayout(std::string_view name, std::span<const std::uint8_t> head, std::size_t fileSize,
                   BmpLayout& b) {
    if (head.size() < fileHeaderSize + infoHeaderSize) {
        warnFile(name, "BMP header is truncated");
        return false;
    }
    if (head[0] != 'B' || head[1] != 'M') {
        warnFile(name, "not a BMP file");
        return false;
    }
    const std::uint32_t dataOffset = le32(&head[10]);
    const std::uint8_t* info = &head[fileHeaderSize];
    b.width = static_cast<std::int32_t>(le32(info + 4));
    b.height = static_cast<std::int32_t>(le32(info + 8));
    b.bits = le16(info + 14);
    const std::uint32_t coloursUsed = le32(info + 32);

    if (b.width <= 0 || b.height <= 0 || b.width > MAX_IMAGE_SIDE || b.height > MAX_IMAGE_SIDE) {
        warnFile(name, "BMP has an unusable size");
        return false;
    }
    if (b.bits != 8 && b.bits != 24 && b.bits != 32) {
        warnFile(name, "BMP bit depth is not 8, 24 or 32");
        return false;
    }

    // The colour table follows the 40-byte info header.
    if (b.bits == 8) {
        const std::size_t entries = (coloursUsed >= 1 && coloursUsed <= 256) ? coloursUsed : 256;
        if (fileHeaderSize + infoHeaderSize + 4 * entries > head.size()) {
            warnFile(name, "BMP colour table runs past the end of the file");
            return false;
        }
        std::memcpy(b.table, &head[fileHeaderSize + infoHeaderSize], 4 * entries);
    }

    b.bytesPerPixel = static_cast<std::size_t>(b.bits / 8);
    b.pixelBytes = b.bytesPerPixel * static_cast<std::size_t>(b.width);
    b.rowSize = (b.pixelBytes + 3) & ~std::size_t{3};
    b.dataOffset = dataOffset;
    // The last row's padding may be missing; its pixels may not.
    const std::size_t needed = b.rowSize * static_cast<std::size_t>(b.height - 1) + b.pixelBytes;
    if (dataOffset > fileSize || fileSize - dataOffset < needed) {
        warnFile(name, "BMP pixel data runs past the end of the file");
        return false;
    }
    return true;
}

// The picture from its rows: fileRow(y) answers the pixel bytes of row y (top first), valid
// until the next call. A picture larger than any renderer keeps is filtered down as it is read
// (as JPEGs are decoded reduced), never held in full.
template <typename FileRow>
DecodedImagePtr decodeBmpRows(const BmpLayout& b, FileRow fileRow) {
    const auto convert = [&](int y, std::uint8_t* dst) {
        const std::uint8_t* src = fileRow(y);
        if (b.bits == 8) {
            for (int x = 0; x < b.width; ++x, dst += 3) std::memcpy(dst, b.table[src[x]], 3);
        } else {
            for (int x = 0; x < b.width; ++x, dst += 3, src += b.bytesPerPixel)
                std::memcpy(dst, src, 3);
        }
    };
    if (b.exceedsRenderers()) {
        if (b.bits == 24) return boxFilterRows(b.width, b.height, MAX_DECODED_SIDE, fileRow);
        std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(b.width));
        return boxFilterRows(b.width, b.height, MAX_DECODED_SIDE, [&](int y) {
            convert(y, row.data());
            return static_cast<const std::uint8_t*>(row.data());
        });
    }
    DecodedImagePtr result = makeImage(b.width, b.height);
    for (int y = 0; y < b.height; ++y)
        convert(y, result->pixels.data() + static_cast<std::size_t>(result->image.pitch) * y);
    return result;
}

// A BMP too large for any renderer, read a row at a time from its stream: only the filtered
// picture and one row are ever held.
DecodedImagePtr decodeLargeBmp(std::string_view name, const Stream& stream, const BmpLayout& b) {
    std::vector<std::uint8_t> row(b.pixelBytes);
    bool failed = false;
    DecodedImagePtr result = decodeBmpRows(b, [&](int y) {
        // The file stores the bottom row first.
        const auto at = static_cast<std::int64_t>(
            b.dataOffset + b.rowSize * static_cast<std::size_t>(b.height - 1 - y));
        const auto count = static_cast<std::int32_t>(row.size());
        if (!failed && stream.readAt(at, row.data(), count) != count) failed = true;
        return static_cast<const std::uint8_t*>(row.data());
    });
    if (failed) {
        warnFile(name, "cannot read the file");
        return nullptr;
    }
    return result;
}

}  // namespace

DecodedImagePtr decodeBmp(std::string_view name, std::span<const std::uint8_t> file) {
    BmpLayout b;
    if (!readBmpLayout(name, file.first(std::min(file.size(), bmpHeadSize)), file.size(), b))
        return nullptr;
    return decodeBmpRows(b, [&](int y) {
        // The file stores the bottom row first.
        return file.data() + b.dataOffset + b.rowSize * static_cast<std::size_t>(b.height - 1 - y);
    });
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
    const auto size = static_cast<std::size_t>(std::max(stream->size(), 0));
    if (hasExtension(name, "bmp")) {
        // The headers first: a picture larger than any renderer keeps is read a row at a time.
        std::vector<std::uint8_t> head(std::min(size, bmpHeadSize));
        const auto headSize = static_cast<std::int32_t>(head.size());
        if (stream->readAt(0, head.data(), headSize) != headSize) {
            warnFile(name, "cannot read the file");
            return nullptr;
        }
        BmpLayout b;
        if (!readBmpLayout(name, head, size, b)) return nullptr;
        if (b.exceedsRenderers()) {
            DecodedImagePtr image = decodeLargeBmp(name, *stream, b);
            releaseStream(stream);
            return image;
        }
    }
    std::vector<std::uint8_t> file(size);
    if (stream->read(file.data(), static_cast<std::int32_t>(file.size())) !=
        static_cast<std::int32_t>(file.size())) {
        warnFile(name, "cannot read the file");
        return nullptr;
    }
    releaseStream(stream);
    return decodeImage(name, file);
}

}  // namespace tessary
