#pragma once

#include <cstdint>
#include <memory>

namespace tessary::platform {

class Window;

// Shows 16-bit X1R5G5B5 frames in the window: an RGB555 texture drawn at the top-left corner
// of the client area, at 1:1 or enlarged by the window's whole-number scale. Nothing is
// allocated per frame.
class FramePresenter {
public:
    explicit FramePresenter(Window* window);
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // pitch in pixels. False when the frame cannot be shown (no window, no SDL renderer);
    // the reason is warned about once.
    bool present(const std::uint16_t* pixels, int width, int height, int pitch);
    // Whether frames are shown at the display's refresh (the browser's animation frames).
    bool waitsForDisplay() const;

private:
    struct Sdl;
    Window* window_;
    std::unique_ptr<Sdl> sdl_;
    bool failed_ = false;
};

} // namespace tessary::platform
