/*
 * Writes PNG files through libpng's simplified write interface, defining the same two functions as
 * the stored-block writer, so a program links one of the two. write() describes the picture in a
 * png_image and passes a row stride of width times channels, so rows are read top row first. The
 * image state is freed whether or not the write succeeded.
 */
#include "platform/PngWriter.h"

#include <png.h>

namespace tessary::platform {

namespace {

bool write(const std::string& path, const std::uint8_t* pixels, int width, int height,
           png_uint_32 format, int channels)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    const bool ok =
        png_image_write_to_file(&image, path.c_str(), 0, pixels, width * channels, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

} // namespace

bool writePng(const std::string& path, const std::uint8_t* rgb, int width, int height)
{
    return write(path, rgb, width, height, PNG_FORMAT_RGB, 3);
}

bool writePngRgba(const std::string& path, const std::uint8_t* rgba, int width, int height)
{
    return write(path, rgba, width, height, PNG_FORMAT_RGBA, 4);
}

} // namespace tessary::platform
