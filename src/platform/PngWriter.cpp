#include "platform/PngWriter.h"

#include <png.h>

#include <cstdio>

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
    // Our own file, so that the flush and the close are checked too: a full disk shows up there.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = png_image_write_to_stdio(&image, file, 0, rgb, width * 3, nullptr) != 0;
    png_image_free(&image);
    ok = std::fflush(file) == 0 && ok;
    return std::fclose(file) == 0 && ok;
}

} // namespace tessary::platform
