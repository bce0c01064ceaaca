// Textures: BMP and JPEG decoding from memory. The first byte picks the decoder; a refused
// picture must be reported, an accepted one must have the size its header promised.
#include <cstdint>
#include <span>

#include "FuzzSupport.h"
#include "render/TextureLoader.h"

using namespace tessary;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    fuzz::WarningWatch watch;
    const bool jpeg = data[0] & 1;
    DecodedImagePtr image = jpeg ? decodeJpeg("fuzz.jpg", file) : decodeBmp("fuzz.bmp", file);
    if (!image) {
        watch.requireWarning(jpeg ? "JPEG" : "BMP");
        return 0;
    }
    const TextureImage& t = image->image;
    if (t.width <= 0 || t.height <= 0 || t.width > MAX_IMAGE_SIDE || t.height > MAX_IMAGE_SIDE ||
        image->pixels.size() != static_cast<std::size_t>(t.pitch) * t.height)
        __builtin_trap();
    return 0;
}
