#pragma once

namespace tessary::platform {

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PictureRect&) const = default;
};

// Where a picture of pictureWidth x pictureHeight goes in an area of areaWidth x areaHeight
// pixels: the largest rectangle of the picture's shape, centred, the rest left for black bars
// (left and right in a wider area, above and below in a taller one). Sizes round to the
// nearest pixel, so a picture of the area's own shape fills it exactly. Empty for an empty
// area or picture. Both renderers place their picture with it.
PictureRect letterbox(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// The largest whole number n for which n times the picture fits in the area; 0 when even
// one time does not.
int wholeScaleThatFits(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

}  // namespace tessary::platform
