#include "render/SoftRenderer.h"

#include <algorithm>

#include "platform/FramePresenter.h"

namespace tessary {

SoftRenderer::SoftRenderer(WindowHandle window)
    : presenter_(window ? std::make_unique<platform::FramePresenter>(window) : nullptr)
{
}

SoftRenderer::~SoftRenderer() = default;

bool SoftRenderer::setSize(int width, int height)
{
    if (!SoftRasterTarget::setSize(width, height))
        return false;
    frame_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    presented_ = false;
    return true;
}

void SoftRenderer::endFrame()
{
    if (colourBuffer())
        std::copy_n(colourBuffer(), frame_.size(), frame_.begin());
}

void SoftRenderer::present()
{
    if (frame_.empty())
        return;
    presented_ = true;
    if (presenter_)
        presenter_->present(frame_.data(), width(), height(), width());
}

bool SoftRenderer::presentWaitsForDisplay() const
{
    return presenter_ && presenter_->waitsForDisplay();
}

bool SoftRenderer::readFrame(std::vector<std::uint8_t>& rgb, int& width, int& height)
{
    if (!presented_)
        return false;
    expandToRgb(frame_.data(), this->width(), this->height(), this->width(), rgb);
    width = this->width();
    height = this->height();
    return true;
}

} // namespace tessary
