#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "render/RenderDevice.h"

namespace tessary {

// A decoded picture: the TextureImage header handed to createTexture and the rows it points
// at (top row first, blue-green-red, rows padded to a multiple of 4 bytes with zeros).
struct DecodedImage {
    TextureImage image;
    std::vector<std::uint8_t> pixels;
};
using DecodedImagePtr = std::unique_ptr<DecodedImage>;

// The largest width or height accepted from a file; anything bigger is treated as damage.
inline constexpr int MAX_IMAGE_SIDE = 8192;
// No renderer keeps a texture side above this (the gl renderer's cap; the software renderer
// filters down to 256): a larger JPEG is decoded at the smallest of libjpeg's scales 1/2, 1/4
// and 1/8 that fits, and a larger BMP is box-filtered to at most this a side as its rows are
// read, instead of in full only to be filtered down. Smaller pictures decode in full, exactly
// as they always have.
inline constexpr int MAX_DECODED_SIDE = 2048;

// An empty image of the given size with its pitch: (3 * width + 3) & ~3.
DecodedImagePtr makeImage(int width, int height);

// The picture box-filtered down so that neither side exceeds maxSide (each side on its own:
// min(side, maxSide)); every texel is the rounded mean of the pixels it covers.
DecodedImagePtr boxFilter(const TextureImage& image, int maxSide);

// Opens the file (loose file first, then the archives) and decodes it as BMP or JPEG by its
// extension. Null, with one warning naming the file, when it is missing, has another
// extension or is damaged.
DecodedImagePtr loadImage(std::string_view name);

// Decoders over the whole file in memory; name is only used in warnings.
DecodedImagePtr decodeImage(std::string_view name, std::span<const std::uint8_t> file);
DecodedImagePtr decodeBmp(std::string_view name, std::span<const std::uint8_t> file);
DecodedImagePtr decodeJpeg(std::string_view name, std::span<const std::uint8_t> file);

}  // namespace tessary
