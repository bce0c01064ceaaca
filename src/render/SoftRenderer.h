#pragma once

#include <memory>
#include <vector>

#include "render/SoftRasterTarget.h"

namespace tessary {

namespace platform {
class FramePresenter;
}

// The software render device with presentation: at the end of a frame the finished colour
// buffer is set aside, and present shows it in the window at the top-left corner of the
// client area. Works without a window (present then shows nothing), so it can run headless.
//
// Setting the frame aside swaps buffers instead of copying: drawing goes on in the buffer of
// the frame before. A frame that begins with a colour clear never sees the difference; one
// that draws or clears depth only first gets the finished frame copied back.
class SoftRenderer : public SoftRasterTarget {
public:
    explicit SoftRenderer(WindowHandle window);
    ~SoftRenderer() override;

    bool setSize(int width, int height) override;
    void clear(std::uint32_t word) override;
    void endFrame() override;
    void present() override;
    void drawPolygon(const ScreenVertex* const* vertices, std::uint32_t mode,
                     TextureHandle texture) override;
    void drawLine(const ScreenVertex* a, const ScreenVertex* b, std::uint32_t mode) override;
    // The frame as last presented.
    bool readFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) override;
    // Where the platform shows frames at the display's pace (the browser's animation frames).
    bool presentWaitsForDisplay() const override;

private:
    // Copies the finished frame back into the colour buffer when drawing carries on over it.
    void resumeDrawing() {
        if (drawingOverOlderFrame_) carryFinishedFrame();
    }
    void carryFinishedFrame();

    std::unique_ptr<platform::FramePresenter> presenter_;
    // The finished frame, top row first; what present shows. Same size as the colour buffer.
    std::unique_ptr<std::uint16_t[]> frame_;
    bool drawingOverOlderFrame_ = false;
    bool presented_ = false;
};

}  // namespace tessary
