#pragma once
#include "Zip.h"

#include <cstdint>
#include <vector>

namespace tessary::assetgen {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};
static_assert(sizeof(Rgba) == 4, "pixels are handed on as bytes, four to a pixel");

// A picture with straight (not premultiplied) alpha, top row first.
struct RgbaImage {
    int w = 0, h = 0;
    std::vector<Rgba> px;
    Rgba& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Rgba& at(int x, int y) const { return px[size_t(y) * w + x]; }
};

// The game's picture for windows, launchers and the package: the first player's figure,
// waving, drawn from its own mesh and texture with two-tone light and a dark outline, on a
// transparent background. Any size from 16 pixels up; square.
RgbaImage drawIcon(int size);

// A 32-bit BMP with alpha: a 108-byte version 4 info header with bit fields (blue, green, red,
// alpha bytes in that order, rows bottom first). Readers of plain 32-bit BMPs get the colours.
Bytes encodeBmp32(const RgbaImage& img);

}  // namespace tessary::assetgen
