// JPEG textures through libjpeg.
#include "render/TextureLoader.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "base/Log.h"

namespace tessary {

namespace {

// libjpeg reports errors through a callback that must not return; this one jumps back to
// the decoder, which frees everything and reports the file instead of ending the process.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    errors->manager.format_message(info, errors->message);
    std::longjmp(errors->back, 1);
}

// Warnings mean damaged data (a truncated file gets an invented end-of-image marker and a
// grey remainder); a damaged texture is refused rather than shown half-decoded.
void jpegMessage(j_common_ptr info, int level) {
    if (level < 0) jpegFail(info);
}

// Decodes into an image the caller owns, so that nothing with a destructor lives in the frame
// that libjpeg's errors jump back to. False on any error, with errors->message set.
bool decodeJpegInto(std::span<const std::uint8_t> file, DecodedImagePtr& out, JpegErrors& errors) {
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFail;
    errors.manager.emit_message = jpegMessage;
    errors.message[0] = '\0';
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width > static_cast<JDIMENSION>(MAX_IMAGE_SIDE) ||
        info.image_height > static_cast<JDIMENSION>(MAX_IMAGE_SIDE)) {
        std::snprintf(errors.message, sizeof errors.message, "JPEG is too large");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Grey files are widened to blue-green-red below; everything else must become RGB
    // (libjpeg refuses what it cannot convert, such as CMYK).
    info.out_color_space = info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    info.scale_num = 1;
    info.scale_denom = 1;
    auto scaled = [&](JDIMENSION side) { return (side + info.scale_denom - 1) / info.scale_denom; };
    while (info.scale_denom < 8 && std::max(scaled(info.image_width), scaled(info.image_height)) >
                                       static_cast<JDIMENSION>(MAX_DECODED_SIDE))
        info.scale_denom *= 2;
    jpeg_start_decompress(&info);

    const int width = static_cast<int>(info.output_width);
    const int height = static_cast<int>(info.output_height);
    const int components = info.output_components;
    out = makeImage(width, height);
    JSAMPARRAY row = info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                            static_cast<JDIMENSION>(width * components), 1);
    while (info.output_scanline < info.output_height) {
        std::uint8_t* dst =
            out->pixels.data() + static_cast<std::size_t>(out->image.pitch) * info.output_scanline;
        jpeg_read_scanlines(&info, row, 1);
        const std::uint8_t* src = row[0];
        if (components == 1) {
            for (int x = 0; x < width; ++x, dst += 3) dst[0] = dst[1] = dst[2] = src[x];
        } else {
            for (int x = 0; x < width; ++x, dst += 3, src += 3) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

DecodedImagePtr decodeJpeg(std::string_view name, std::span<const std::uint8_t> file) {
    JpegErrors errors;
    DecodedImagePtr image;
    if (file.empty() || !decodeJpegInto(file, image, errors)) {
        warnFile(name, file.empty() ? "JPEG file is empty" : errors.message);
        return nullptr;
    }
    return image;
}

}  // namespace tessary
