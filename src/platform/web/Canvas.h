#pragma once
#include <emscripten/html5.h>

// The page's one canvas, shared by the window, the software presenter and the WebGL2 device.

namespace tessary::platform {

inline constexpr const char* kCanvasSelector = "#canvas";

// Gives the canvas's drawing buffer its size on the page in device pixels, when it differs.
void fitCanvas();

// A WebGL2 context on the canvas, or 0. Both users draw into buffers of their own or a single
// quad, so the canvas needs no depth, stencil or alpha; its drawing buffer is kept between
// frames so that the page (and its tests) can read the canvas at any time.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE makeCanvasContext();

}  // namespace tessary::platform
