/*
 * Writes 8-bit RGB or RGBA pixel buffers to PNG files with libpng's simplified API. Both public
 * functions share one writer and differ only in the pixel format and the bytes per pixel.
 */
#include "platform/PngWriter.h"

#include <png.h>

#include <cstdio>

#include "files/SystemFile.h"

namespace tessary::platform {

namespace {

bool write(const std::string& path, const std::uint8_t* pixels, int width, int height,
           png_uint_32 format, int channels) {
    if (pixels == nullptr || width <= 0 || height <= 0) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    // Our own file, so that the flush and the close are checked too: a full disk shows up there.
    std::FILE* file = openStdioFile(path, "wb");
    if (file == nullptr) return false;
    // Rows are tightly packed: 640 RGB pixels make a 1920-byte stride. No colormap is passed
    // because neither format uses one.
    bool ok = png_image_write_to_stdio(&image, file, 0, pixels, width * channels, nullptr) != 0;
    png_image_free(&image);
    // The flush and the close run even after a failed write, so the file is always closed and ok
    // collects every failure.
    ok = std::fflush(file) == 0 && ok;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

bool writePng(const std::string& path, const std::uint8_t* rgb, int width, int height) {
    return write(path, rgb, width, height, PNG_FORMAT_RGB, 3);
}

bool writePngRgba(const std::string& path, const std::uint8_t* rgba, int width, int height) {
    return write(path, rgba, width, height, PNG_FORMAT_RGBA, 4);
}

}  // namespace tessary::platform
