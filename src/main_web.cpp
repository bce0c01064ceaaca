// The browser's entry point. The page (web/tessary-page.js) writes gfx.bin and sfx.bin into
// /data and passes its query parameters as the command line (?renderer=soft&step=33 gives
// --renderer soft --step 33). The browser owns the event loop: main starts the application
// and hands one pump step per animation frame to it, and returns to the page at once.
#include "app/Application.h"
#include "app/Launch.h"
#include "render/RenderDevice.h"

#include <emscripten.h>

#include <string>
#include <vector>

namespace {

using tessary::Application;

Application* app = nullptr;
std::vector<std::uint8_t> lastFrame;  // the last presented frame, kept after the game ends
int lastFrameSize[2] = {0, 0};        // its width and height
double busyMs = 0.0;                  // time spent in the game's steps, for the page's counter
double stats[2] = {0.0, 0.0};

void keepFrame() {
    if (app && app->renderer() &&
        !app->renderer()->readFrame(lastFrame, lastFrameSize[0], lastFrameSize[1]))
        lastFrame.clear();
}

void step() {
    const double started = emscripten_get_now();
    const bool going = app->pumpOnce();
    busyMs += emscripten_get_now() - started;
    stats[0] = static_cast<double>(app->framesRun());
    stats[1] = busyMs;
    if (going) return;
    // --frames reached: the last picture stays on the canvas and for tessary_frame_rgb.
    emscripten_cancel_main_loop();
    keepFrame();
    delete app;
    app = nullptr;
    EM_ASM({
        if (Module.onGameEnd) Module.onGameEnd();
    });
}

}  // namespace

// The last presented frame as 8-bit RGB, top row first; null before the first. It is
// tessary_frame_size() big: 640 x 360 from the software renderer, the canvas's drawing
// buffer from the gl one.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* tessary_frame_rgb() {
    if (app) keepFrame();
    return lastFrame.empty() ? nullptr : lastFrame.data();
}

// Width and height of the frame tessary_frame_rgb() returned last.
extern "C" EMSCRIPTEN_KEEPALIVE const int* tessary_frame_size() { return lastFrameSize; }

// The name of the renderer that runs ("gl" or "soft"); empty before start-up and after the end.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tessary_renderer() {
    static std::string name;
    name = app && app->renderer() ? std::string(app->renderer()->name()) : std::string();
    return name.c_str();
}

// Frames run so far and the milliseconds spent running them.
extern "C" EMSCRIPTEN_KEEPALIVE const double* tessary_stats() { return stats; }

int main(int argc, char** argv) {
    using namespace tessary;
    Launch launch;
    int status = 0;
    const LaunchSetting setting{.versionText = "tessary " TESSARY_VERSION,
                                .dataDir = TESSARY_DATA_DIR};
    if (!prepareLaunch(argc, argv, setting, launch, status)) return status;

    app = new Application(launch.options);
    app->adoptInput(std::move(launch.input));
    app->adoptSettings(launch.settings);
    if (!app->start("Tessary (Mon Feb  4 02:30:08 2002)", launch.window)) {
        delete app;
        app = nullptr;
        return 1;
    }
    // 0 frames per second: the browser's animation frames set the pace. Never returns.
    emscripten_set_main_loop(step, 0, 1);
    return 0;
}
