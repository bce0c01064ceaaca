/*
 * Builds the title screen's props: the logo and sign scenes and the two textures they sample.
 * logoScene reads each letter of kLogoText as a 5 × 7 grid of font pixels, merges each row's
 * horizontal runs into boxes, and adds a bolder, offset shadow copy as a separate node. The letter
 * faces take their UVs from the left half of logo.bmp, and their sides and the shadows take the
 * fixed rectangles kLogoTop, kLogoSide and kShadow. propTextures paints those same rectangles in
 * solid colours, so the constants and the paint calls must change together.
 */
#include "Props.h"

#include "Geometry.h"

#include <array>
#include <cmath>
#include <cstring>

namespace tessary::assetgen {

namespace {

// The logo texture: the left half a gradient for the letters' faces, the right half
// shades for their sides (top light, other sides dark) and the drop shadow.
constexpr std::array<float, 4> kLogoTop{0.80f, 0.70f, 0.95f, 0.95f};
// Each rectangle is {u0, v0, u1, v1}. All three lie at u ≥ 0.55, clear of the faces' half. kShadow
// shares kLogoSide's v range but not its u range, and kLogoTop sits above kShadow in v.
constexpr std::array<float, 4> kLogoSide{0.55f, 0.05f, 0.70f, 0.30f};
constexpr std::array<float, 4> kShadow{0.80f, 0.05f, 0.95f, 0.30f};

}  // namespace

AseSceneDesc logoScene() {
    AseSceneDesc scene;
    scene.materials = {{"logo", "logo.bmp"}};
    // Each glyph takes 5 cells plus a 1-cell gap, minus the final gap. For the seven letters here
    // that is 41 cells × 3.4 = 139.4 wide and 7 × 3.4 = 23.8 high; the logo is centred on x = 0
    // and stands on y = 0.
    const int letters = int(std::strlen(kLogoText));
    const float width = (letters * 6 - 1) * kLogoCell, height = 7 * kLogoCell, depth = 6;
    for (int li = 0; li < letters; ++li) {
        // The shadow (shadow = 1) is built before the letter, so each letter adds two nodes in
        // that order, for example ShadeT0 then LetterT0 for the first letter.
        for (int shadow = 1; shadow >= 0; --shadow) {
            AseNodeDesc node;
            node.name =
                std::string(shadow ? "Shade" : "Letter") + char(kLogoText[li]) + std::to_string(li);
            MeshBuilder mb(node);
            for (int row = 0; row < 7; ++row) {
                // One box per horizontal run of pixels.
                for (int col = 0; col < 5;) {
                    if (!fontPixel(kLogoText[li], col, row)) {
                        ++col;
                        continue;
                    }
                    // end stops at the first unset pixel or at column 5. The run col..end-1
                    // becomes one box, so a solid row of five pixels costs one box, not five.
                    int end = col;
                    while (end < 5 && fontPixel(kLogoText[li], end, row)) ++end;
                    float x0 = (li * 6 + col) * kLogoCell - width / 2,
                          x1 = (li * 6 + end) * kLogoCell - width / 2;
                    // Row 0 is the glyph's top row, so it gets the highest band: row 0 spans y
                    // 20.4 to 23.8.
                    float y1 = (7 - row) * kLogoCell, y0 = y1 - kLogoCell;
                    if (shadow) {
                        const float g = 1.1f;  // the shadow is a bolder copy set back and down
                        // The shadow box is grown by g on every side, shifted 1.2 in +x and 1.6 in
                        // −y, and spans z 2 to 8 instead of the letter's 0 to 6, so it sits behind
                        // the letter.
                        mb.box({x0 - g + 1.2f, y0 - g - 1.6f, 2},
                               {x1 + g + 1.2f, y1 + g - 1.6f, depth + 2},
                               [](int) { return kShadow; });
                    } else {
                        // For the front face, x = −width/2 maps to u 0 and x = width/2 maps to u
                        // 0.5. Each run therefore samples its own slice of the gradient, and v
                        // runs from 0 at y 0 to 1 at the logo's top.
                        mb.box({x0, y0, 0}, {x1, y1, depth}, [&](int side) {
                            if (side ==
                                4)  // the face towards the viewer: its slice of the gradient
                                return std::array<float, 4>{(x0 / width + 0.5f) * 0.5f, y0 / height,
                                                            (x1 / width + 0.5f) * 0.5f,
                                                            y1 / height};
                            return side == 3 ? kLogoTop : kLogoSide;
                        });
                    }
                    // Jumping to end puts the next search past this run, so every set pixel lands
                    // in exactly one box.
                    col = end;
                }
            }
            scene.nodes.push_back(std::move(node));
        }
    }
    return scene;
}

AseSceneDesc signScene() {
    AseSceneDesc scene;
    scene.materials = {{"sign", "sign.bmp"}};
    // The board is centred on the origin in x and y and runs from z 0 to 2.
    const float w = 64, h = 13, d = 2;
    AseNodeDesc board;
    board.name = "SignBoard";
    {
        MeshBuilder mb(board);
        // Only side 4 shows the whole sign. Every other side samples the strip v 0 to 0.05; if v
        // counts up from the bottom row, as paint assumes, that strip is the last rows of
        // sign.bmp, inside the brown border drawn at y > 58.
        mb.box({-w / 2, -h / 2, 0}, {w / 2, h / 2, d}, [](int side) {
            return side == 4 ? std::array<float, 4>{0, 0, 1, 1}
                             : std::array<float, 4>{0, 0, 1, 0.05f};
        });
    }
    scene.nodes.push_back(std::move(board));
    return scene;
}

std::vector<NamedImage> propTextures() {
    std::vector<NamedImage> out;
    {
        Image img(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // v is 1 at the top row and near 0 at the bottom, matching the v that logoScene
                // gives a face's y.
                float v = 1 - (y + 0.5f) / 256;
                // Faces: warm gold at the bottom to bright yellow at the top, with a glint band.
                Rgb c = mix(Rgb{235, 90, 40}, Rgb{255, 225, 70}, v);
                // A slanted stripe 0.1 wide in v. Its centre is at v 0.47 at x 0 and rises 0.3 per
                // 128 pixels, reaching v 0.77 at x 128, the edge of the faces' half.
                if (std::fabs(v - 0.62f - (x / 128.0f - 0.5f) * 0.3f) < 0.05f)
                    c = mix(c, Rgb{255, 255, 230}, 0.7f);
                img.at(x, y) = c;
            }
        // Converts a {u0, v0, u1, v1} rectangle to pixels, flipping v so that v 1 is row 0, and
        // pads it by 4 pixels. Samples near a rectangle's edge then still land on its colour. For
        // kLogoTop this fills x 200 to 247 and rows 8 to 80.
        auto paint = [&](std::array<float, 4> r, Rgb c) {
            img.fillRect(int(r[0] * 256) - 4, int((1 - r[3]) * 256) - 4, int(r[2] * 256) + 4,
                         int((1 - r[1]) * 256) + 4, c);
        };
        paint(kLogoTop, {255, 245, 170});
        paint(kLogoSide, {170, 60, 30});
        paint(kShadow, {45, 25, 60});
        out.push_back({"logo.bmp", std::move(img)});
    }
    {
        Image img(256, 64, Rgb{250, 240, 215});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 256; ++x) {
                float n = fbm(x / 24.0f, y / 6.0f, 12, 3, 61);
                img.at(x, y) = mix(Rgb{245, 232, 200}, Rgb{225, 205, 165}, n);
                // A 5-pixel frame is drawn over the noise, so any UV strip at the texture's edge
                // samples this brown.
                if (x < 5 || x > 250 || y < 5 || y > 58) img.at(x, y) = Rgb{120, 70, 40};
            }
        const int cell = 3;
        // The text is centred horizontally and vertically: with 7 rows of 3-pixel cells it starts
        // at row (64 − 21) / 2 = 21.
        int tw = textWidth(kSignText, cell);
        // The pale copy is drawn first, 2 pixels right and down, so the dark red copy drawn next
        // covers it except along its lower right edge.
        drawText(img, (256 - tw) / 2 + 2, (64 - 7 * cell) / 2 + 2, kSignText, cell,
                 Rgb{200, 170, 130});
        drawText(img, (256 - tw) / 2, (64 - 7 * cell) / 2, kSignText, cell, Rgb{150, 40, 50});
        out.push_back({"sign.bmp", std::move(img)});
    }
    return out;
}

}  // namespace tessary::assetgen
