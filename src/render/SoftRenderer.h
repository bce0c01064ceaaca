#pragma once

#include <memory>
#include <vector>

#include "render/SoftRasterTarget.h"

namespace tessary {

namespace platform {
class FramePresenter;
}

// The software render device with presentation: at the end of a frame the colour buffer is
// copied aside, and present shows that copy in the window at the top-left corner of the
// client area. Works without a window (present then shows nothing), so it can run headless.
class SoftRenderer : public SoftRasterTarget {
public:
    explicit SoftRenderer(WindowHandle window);
    ~SoftRenderer() override;

    bool setSize(int width, int height) override;
    void endFrame() override;
    void present() override;
    // The frame as last presented.
    bool readFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) override;
    // Where the platform shows frames at the display's pace (the browser's animation frames).
    bool presentWaitsForDisplay() const override;

private:
    std::unique_ptr<platform::FramePresenter> presenter_;
    std::vector<std::uint16_t> frame_; // the finished frame, top row first; what present shows
    bool presented_ = false;
};

} // namespace tessary
