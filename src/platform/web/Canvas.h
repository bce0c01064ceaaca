#pragma once

// The page's one canvas, shared by the window, the software presenter and the WebGL2 device.

namespace tessary::platform {

inline constexpr const char* kCanvasSelector = "#canvas";

// Gives the canvas's drawing buffer its size on the page in device pixels, when it differs.
void fitCanvas();

}  // namespace tessary::platform
