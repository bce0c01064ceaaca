#pragma once
// Screenshots and kept pictures read back as plain pixel rows.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/PngWriter.h"

namespace tessary::test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows of RGB (or grey) bytes, top row first

    // The red, green and blue of an RGB picture's pixel.
    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

// Reads a PNG as 8-bit RGB, or grey; false when the file is missing or damaged.
inline bool readPng(const std::filesystem::path& path, Picture& picture, bool grey = false) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    picture.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    const bool ok = png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Expects an RGB frame to equal the kept picture at golden pixel for pixel. With
// TESSARY_UPDATE_GOLDEN set it rewrites the picture instead, after an intended change (then look
// at it again).
inline void expectGolden(const std::vector<std::uint8_t>& rgb, int width, int height,
                         const std::filesystem::path& golden) {
    if (std::getenv("TESSARY_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::writePng(golden.string(), rgb.data(), width, height));
        return;
    }
    Picture kept;
    ASSERT_TRUE(readPng(golden, kept)) << golden;
    ASSERT_EQ(kept.width, width);
    ASSERT_EQ(kept.height, height);
    ASSERT_EQ(kept.pixels.size(), rgb.size());
    int differing = 0, first = -1;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        if (rgb[i] != kept.pixels[i] || rgb[i + 1] != kept.pixels[i + 1] ||
            rgb[i + 2] != kept.pixels[i + 2]) {
            if (first < 0) first = static_cast<int>(i / 3);
            ++differing;
        }
    EXPECT_EQ(differing, 0) << golden << ": first at x " << first % width << ", y "
                            << first / width;
}

}  // namespace tessary::test
