/*
 * Adds a second colour buffer: endFrame swaps the drawn buffer into frame_, present hands frame_
 * to the platform presenter, and readFrame expands it. drawingOverOlderFrame_ marks that the
 * colour buffer holds an older frame, so draws and depth-only clears first copy the finished frame
 * back; a colour clear skips the copy.
 */
#include "render/SoftRenderer.h"

#include <algorithm>
#include <new>

#include "platform/FramePresenter.h"

namespace tessary {

SoftRenderer::SoftRenderer(WindowHandle window)
    : presenter_(window ? std::make_unique<platform::FramePresenter>(window) : nullptr) {}

SoftRenderer::~SoftRenderer() = default;

bool SoftRenderer::setSize(int width, int height) {
    const std::size_t pixels = static_cast<std::size_t>(std::max(width, 0)) *
                               static_cast<std::size_t>(std::max(height, 0));
    // Allocated zeroed before the base buffers change, so a failure on either side keeps the
    // earlier frame.
    std::unique_ptr<std::uint16_t[]> frame(new (std::nothrow)
                                               std::uint16_t[pixels + kRasterPadding]());
    if (!frame || !SoftRasterTarget::setSize(width, height)) return false;
    frame_ = std::move(frame);
    drawingOverOlderFrame_ = false;
    presented_ = false;
    return true;
}

void SoftRenderer::clear(std::uint32_t word) {
    if (word & CLEAR_COLOUR)
        drawingOverOlderFrame_ = false;  // every pixel is overwritten
    else
        resumeDrawing();
    SoftRasterTarget::clear(word);
}

void SoftRenderer::endFrame() {
    if (!frame_) return;
    // Copying back first means two endFrame calls in a row set aside the same finished frame, not
    // the stale buffer; flush precedes the swap so recorded draws land in the buffer set aside.
    resumeDrawing();
    flush();
    swapColourBuffer(frame_);
    drawingOverOlderFrame_ = true;
}

void SoftRenderer::carryFinishedFrame() {
    std::copy_n(frame_.get(),
                static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()),
                writableColourBuffer());
    drawingOverOlderFrame_ = false;
}

void SoftRenderer::drawPolygon(const ScreenVertex* const* vertices, std::uint32_t mode,
                               TextureHandle texture) {
    resumeDrawing();
    SoftRasterTarget::drawPolygon(vertices, mode, texture);
}

void SoftRenderer::drawLine(const ScreenVertex* a, const ScreenVertex* b, std::uint32_t mode) {
    resumeDrawing();
    SoftRasterTarget::drawLine(a, b, mode);
}

void SoftRenderer::present() {
    if (!frame_) return;
    // Set even without a presenter, so a headless renderer can still read frames.
    presented_ = true;
    if (presenter_) presenter_->present(frame_.get(), width(), height(), width());
}

bool SoftRenderer::presentWaitsForDisplay() const {
    return presenter_ && presenter_->waitsForDisplay();
}

bool SoftRenderer::readFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) {
    if (!presented_) return false;
    expandToRgb(frame_.get(), this->width(), this->height(), this->width(), rgb);
    width = this->width();
    height = this->height();
    return true;
}

}  // namespace tessary
