#include "render/Overlay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "base/Log.h"
#include "render/TextureLoader.h"

namespace tessary {

namespace {

constexpr std::uint32_t kOverlayMode = PF_FLAT | PF_NO_ZTEST | PF_NO_ZWRITE | 4;
// Both back-ends fill the columns whose left boundary lies in the polygon, and the rows from
// the top vertex's row to the row before the bottom vertex's. A right edge half a pixel short
// of the next column and a bottom edge on a whole row cover exactly the pixels meant. The
// devices take vertices below the frame's width and height only, so the frame's last row
// cannot be filled from here.
constexpr float kBottom = Overlay::kHeight - 1.0f / 64.0f;

bool ink(const TextureImage& sheet, int x, int y) {
    const std::uint8_t* p =
        sheet.pixels + std::size_t(y) * std::size_t(sheet.pitch) + std::size_t(x) * 3;
    return p[0] + p[1] + p[2] > 3 * 128;
}

}  // namespace

bool BitmapFont::build(const TextureImage& sheet) {
    constexpr int rows = kCount / kColumns;
    if (!sheet.pixels || sheet.width < kColumns * kCell || sheet.height < rows * kCell)
        return false;
    runs_.clear();
    for (int g = 0; g < kCount; ++g) {
        first_[g] = std::uint32_t(runs_.size());
        const int x0 = (g % kColumns) * kCell;
        const int y0 = (g / kColumns) * kCell;
        for (int row = 0; row < kCell; ++row)
            for (int col = 0; col < kCell;) {
                if (!ink(sheet, x0 + col, y0 + row)) {
                    ++col;
                    continue;
                }
                int end = col;
                while (end < kCell && ink(sheet, x0 + end, y0 + row)) ++end;
                runs_.push_back({std::uint8_t(row), std::uint8_t(col), std::uint8_t(end - col)});
                col = end;
            }
    }
    first_[kCount] = std::uint32_t(runs_.size());
    return true;
}

const BitmapFont* BitmapFont::load(std::string_view file) {
    // Fonts are small and few; each is read once for the whole run, a failed one too.
    static std::map<std::string, std::unique_ptr<BitmapFont>, std::less<>> fonts;
    if (const auto found = fonts.find(file); found != fonts.end()) return found->second.get();
    std::unique_ptr<BitmapFont> font;
    if (DecodedImagePtr image = loadImage(file)) {
        font = std::make_unique<BitmapFont>();
        if (!font->build(image->image)) {
            warnFile(file, "font sheet is smaller than 128 by 48 pixels");
            font.reset();
        }
    }
    return fonts.emplace(std::string(file), std::move(font)).first->second.get();
}

std::span<const BitmapFont::Run> BitmapFont::glyph(unsigned char c) const {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if (c < kFirst || c >= kFirst + kCount || runs_.empty()) return {};
    const int g = c - kFirst;
    return {runs_.data() + first_[g], runs_.data() + first_[g + 1]};
}

void Overlay::rect(float x, float y, float w, float h, std::uint32_t colour) {
    const float left = std::max(std::floor(x), 0.0f),
                right = std::min(std::floor(x + w), Overlay::kWidth);
    const float y0 = std::clamp(std::floor(y), 0.0f, kBottom),
                y1 = std::clamp(std::floor(y + h), 0.0f, kBottom);
    if (!(right > left) || !(y1 > y0)) return;
    const float x0 = left, x1 = right - 0.5f;
    // Clockwise on the screen, like the scene's front faces.
    const ScreenVertex v[4] = {{x0, y0, 0.0f, 1.0f, colour, 0.0f, 0.0f},
                               {x1, y0, 0.0f, 1.0f, colour, 0.0f, 0.0f},
                               {x1, y1, 0.0f, 1.0f, colour, 0.0f, 0.0f},
                               {x0, y1, 0.0f, 1.0f, colour, 0.0f, 0.0f}};
    const ScreenVertex* const order[4] = {&v[0], &v[1], &v[2], &v[3]};
    device_.drawPolygon(order, kOverlayMode, 0);
}

void Overlay::frame(float x, float y, float w, float h, float t, std::uint32_t colour) {
    rect(x, y, w, t, colour);
    rect(x, y + h - t, w, t, colour);
    rect(x, y + t, t, h - 2 * t, colour);
    rect(x + w - t, y + t, t, h - 2 * t, colour);
}

void Overlay::sprite(float x, float y, unsigned char c, int scale, std::uint32_t colour) {
    if (!font_) return;
    const float s = float(scale);
    for (const BitmapFont::Run& run : font_->glyph(c))
        rect(x + run.column * s, y + run.row * s, run.length * s, s, colour);
}

void Overlay::text(float x, float y, std::string_view str, int scale, std::uint32_t colour) {
    for (std::size_t i = 0; i < str.size(); ++i)
        sprite(x + float(int(i) * BitmapFont::kAdvance * scale), y,
               static_cast<unsigned char>(str[i]), scale, colour);
}

void Overlay::shadowText(float x, float y, std::string_view s, int scale, std::uint32_t colour) {
    text(x + float(scale), y + float(scale), s, scale, 0xFF000000);
    text(x, y, s, scale, colour);
}

void Overlay::centredText(float x, float y, std::string_view s, int scale, std::uint32_t colour) {
    shadowText(std::floor(x - textWidth(s, scale) / 2.0f), y, s, scale, colour);
}

}  // namespace tessary
