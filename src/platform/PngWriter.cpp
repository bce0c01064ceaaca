#include "platform/PngWriter.h"

#include <png.h>

namespace tessary::platform {

bool writePng(const std::string& path, const std::uint8_t* rgb, int width, int height)
{
    if (rgb == nullptr || width <= 0 || height <= 0)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb, width * 3, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

} // namespace tessary::platform
