#pragma once
#include "Zip.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace tessary::assetgen {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// An RGB picture, top row first.
struct Image {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    Image(int width, int height, Rgb fill = {})
        : w(width), h(height), px(size_t(width) * height, fill) {}
    Rgb& at(int x, int y) { return px[size_t(y) * w + x]; }
    const Rgb& at(int x, int y) const { return px[size_t(y) * w + x]; }
    void fillRect(int x0, int y0, int x1, int y1, Rgb c);
};

Rgb mix(Rgb a, Rgb b, float t);
Rgb scale(Rgb a, float s);

Bytes encodeBmp24(const Image& img);
// 8-bit with a 256-entry colour table chosen from the picture's most used colours.
Bytes encodeBmp8(const Image& img);
Bytes encodeJpeg(const Image& img, int quality);

// Smooth value noise in [0, 1], tiling with the given period (in lattice cells).
float valueNoise(float x, float y, int period, uint32_t seed);
float fbm(float x, float y, int period, int octaves, uint32_t seed);

// A 5 by 7 pixel font: capital letters, digits and a few signs.
// Draws text with each font pixel as a block of `cell` pixels; returns the width drawn.
int textWidth(std::string_view text, int cell);
void drawText(Image& img, int x, int y, std::string_view text, int cell, Rgb color);
// The font's pixel (column 0-4, row 0-6) of a character.
bool fontPixel(char c, int col, int row);

}  // namespace tessary::assetgen
