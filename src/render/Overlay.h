#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "render/RenderDevice.h"

namespace tessary {

// A bitmap font read from a picture: a sheet of 16 by 6 cells of 8 by 8 pixels holding the
// characters 32 to 127 in order (lower-case letters draw as capitals). Any pixel brighter
// than mid grey is ink. Each glyph is kept as its horizontal runs of ink, so text is drawn
// as a few flat rectangles per row: no texture, no blending, the same in both back-ends.
class BitmapFont {
public:
    static constexpr int kCell = 8;
    static constexpr int kColumns = 16;
    static constexpr int kFirst = 32;
    static constexpr int kCount = 96;
    static constexpr int kAdvance = 6;  // a 5-pixel glyph and one pixel of space

    struct Run {
        std::uint8_t row, column, length;
    };

    // From a decoded sheet (blue, green, red rows); false when it is smaller than the sheet.
    bool build(const TextureImage& sheet);
    // The font in a picture file (loose or in an archive), loaded once per name for the run;
    // null, after one warning naming the file, when it cannot be read or is too small.
    static const BitmapFont* load(std::string_view file);

    // The runs of one character; empty for characters outside the sheet.
    std::span<const Run> glyph(unsigned char c) const;

private:
    std::vector<Run> runs_;
    std::array<std::uint32_t, kCount + 1> first_{};  // glyph i owns runs first_[i] .. first_[i+1]
};

// Screen-space drawing after the scene: panels, text and sprites in the game's 640 by 360
// pixels, through the device's pre-transformed vertices, with no depth test or depth write.
// Rectangles are cut to the frame, so nothing drawn here can reach outside the buffers;
// positions and sizes are taken in whole pixels (rounded down).
class Overlay {
public:
    static constexpr float kWidth = 640.0f;
    static constexpr float kHeight = 360.0f;

    explicit Overlay(RenderDevice& device, const BitmapFont* font = nullptr)
        : device_(device), font_(font) {}

    // A flat rectangle of colour 0xAARRGGBB covering pixels [x, x + w) by [y, y + h).
    void rect(float x, float y, float w, float h, std::uint32_t colour);
    // A frame of the given thickness inside the rectangle.
    void frame(float x, float y, float w, float h, float thickness, std::uint32_t colour);
    // Text with its top-left corner at (x, y), each font pixel a square of `scale` pixels.
    void text(float x, float y, std::string_view s, int scale, std::uint32_t colour);
    // The same over a black copy one font pixel down and to the right, readable on any ground.
    void shadowText(float x, float y, std::string_view s, int scale, std::uint32_t colour);
    // Centred on x.
    void centredText(float x, float y, std::string_view s, int scale, std::uint32_t colour);
    // One glyph of the sheet used as a picture (the sprites live in the sheet's cells too).
    void sprite(float x, float y, unsigned char c, int scale, std::uint32_t colour);

    static float textWidth(std::string_view s, int scale) {
        return s.empty() ? 0.0f : float((int(s.size()) * BitmapFont::kAdvance - 1) * scale);
    }
    const BitmapFont* font() const { return font_; }

private:
    RenderDevice& device_;
    const BitmapFont* font_;
};

}  // namespace tessary
