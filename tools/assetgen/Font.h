#pragma once
#include "Image.h"

namespace tessary::assetgen {

// The game's bitmap font for screen text: 16 by 6 cells of 8 by 8 pixels holding the
// characters 32 to 127, white ink on black. The glyphs are the 5 by 7 pixel font of the logo;
// cell 127 holds the marker shown above each player (a 7 by 5 arrow pointing down).
constexpr int kFontColumns = 16;
constexpr int kFontCell = 8;
constexpr unsigned char kMarkerGlyph = 127;
Image fontSheet();

}  // namespace tessary::assetgen
