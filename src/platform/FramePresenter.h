#pragma once

#include <cstdint>
#include <memory>

namespace tessary::platform {

class Window;

// X1R5G5B5 to 0xFFRRGGBB, each channel widened as c << 3 | c >> 2 (so 31 becomes 255), eight
// pixels at a time with SSE2.
void expandRgb555(const std::uint16_t* source, std::uint32_t* target, int count);

// Shows 16-bit X1R5G5B5 frames in the window's own surface (no GL driver is needed for it):
// the picture keeps its shape, centred with black bars, enlarged nearest-neighbour at whole
// multiples and smoothly otherwise unless the window's filter says which. A headless window
// shows nothing. Nothing is allocated per frame while the window keeps its size.
class FramePresenter {
public:
    explicit FramePresenter(Window* window);
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // pitch in pixels. False when the frame cannot be shown (no window, headless, no window
    // surface); a failure is warned about once.
    bool present(const std::uint16_t* pixels, int width, int height, int pitch);
    // Whether frames are shown at the display's refresh (the browser's animation frames).
    bool waitsForDisplay() const;

private:
    struct Sdl;
    Window* window_;
    std::unique_ptr<Sdl> sdl_;
    bool failed_ = false;
};

}  // namespace tessary::platform
