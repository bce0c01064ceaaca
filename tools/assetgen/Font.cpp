/*
 * Draws each printable character's 5 by 7 glyph from fontPixel into its 8 by 8 cell, then draws
 * the marker arrow into the last cell.
 */
#include "Font.h"

namespace tessary::assetgen {

Image fontSheet() {
    Image sheet(kFontColumns * kFontCell, 6 * kFontCell);
    const Rgb white{255, 255, 255};
    for (int c = 32; c < 127; ++c) {
        const int x0 = (c - 32) % kFontColumns * kFontCell,
                  y0 = (c - 32) / kFontColumns * kFontCell;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (fontPixel(char(c), col, row)) sheet.at(x0 + col, y0 + row) = white;
    }
    const int x0 = (kMarkerGlyph - 32) % kFontColumns * kFontCell,
              y0 = (kMarkerGlyph - 32) / kFontColumns * kFontCell;
    // Row r spans columns r to 6-r, so the arrow narrows 7, 5, 3, 1 pixels and row 4 stays empty.
    for (int row = 0; row < 5; ++row)
        for (int col = row; col < 7 - row; ++col) sheet.at(x0 + col, y0 + row) = white;
    return sheet;
}

}  // namespace tessary::assetgen
