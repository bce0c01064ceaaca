// Nowhere to show a frame on the headless platform: the renderer keeps its own.
#include "platform/FramePresenter.h"

namespace tessary::platform {

struct FramePresenter::Sdl {};

FramePresenter::FramePresenter(Window* window) : window_(window) {}
FramePresenter::~FramePresenter() = default;

bool FramePresenter::present(const std::uint16_t*, int, int, int) { return false; }
bool FramePresenter::waitsForDisplay() const { return false; }

}  // namespace tessary::platform
