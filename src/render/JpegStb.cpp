// JPEG textures through stb_image, for builds without libjpeg (the browser's). Its inverse DCT
// and colour conversion round a little differently from libjpeg's, so a few texels may differ
// by a step or two.
#include "render/TextureLoader.h"

#include <stb_image.h>

#include <climits>

#include "base/Log.h"

namespace tessary {

DecodedImagePtr decodeJpeg(std::string_view name, std::span<const std::uint8_t> file) {
    if (file.empty()) {
        warnFile(name, "JPEG file is empty");
        return nullptr;
    }
    if (file.size() > INT_MAX) {
        warnFile(name, "JPEG is too large");
        return nullptr;
    }
    const auto size = static_cast<int>(file.size());
    int width = 0;
    int height = 0;
    int components = 0;
    if (!stbi_info_from_memory(file.data(), size, &width, &height, &components)) {
        warnFile(name, stbi_failure_reason());
        return nullptr;
    }
    if (width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE) {
        warnFile(name, "JPEG is too large");
        return nullptr;
    }
    // Three components asked for: grey files come out widened to RGB.
    std::uint8_t* rgb = stbi_load_from_memory(file.data(), size, &width, &height, &components, 3);
    if (rgb == nullptr) {
        warnFile(name, stbi_failure_reason());
        return nullptr;
    }
    DecodedImagePtr out = makeImage(width, height);
    const std::uint8_t* src = rgb;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* dst = out->pixels.data() + static_cast<std::size_t>(out->image.pitch) * y;
        for (int x = 0; x < width; ++x, dst += 3, src += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    stbi_image_free(rgb);
    return out;
}

}  // namespace tessary
