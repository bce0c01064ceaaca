#include "platform/Letterbox.h"

#include <algorithm>
#include <cstdint>

namespace tessary::platform {

PictureRect letterbox(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
    // Integer cross-multiplication: the shapes compare exactly, without float ties.
    const std::int64_t wide = std::int64_t(areaWidth) * pictureHeight;
    const std::int64_t tall = std::int64_t(areaHeight) * pictureWidth;
    PictureRect r;
    if (wide >= tall) {  // the area is wider: full height, bars left and right
        r.height = areaHeight;
        r.width = int((tall * 2 + pictureHeight) / (std::int64_t(pictureHeight) * 2));
    } else {  // taller: full width, bars above and below
        r.width = areaWidth;
        r.height = int((wide * 2 + pictureWidth) / (std::int64_t(pictureWidth) * 2));
    }
    r.width = std::clamp(r.width, 1, areaWidth);
    r.height = std::clamp(r.height, 1, areaHeight);
    r.x = (areaWidth - r.width) / 2;
    r.y = (areaHeight - r.height) / 2;
    return r;
}

int wholeScaleThatFits(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return 0;
    return std::max(0, std::min(areaWidth / pictureWidth, areaHeight / pictureHeight));
}

}  // namespace tessary::platform
