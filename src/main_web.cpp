// The browser's entry point. The page (web/tessary-page.js) writes gfx.bin and sfx.bin into
// /data and passes its query parameters as the command line (?renderer=soft&step=33 gives
// --renderer soft --step 33). The browser owns the event loop: main starts the application
// and hands one pump step per animation frame to it, and returns to the page at once.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Controls.h"
#include "files/Stream.h"
#include "platform/Keyboard.h"
#include "render/RenderDevice.h"

#include <emscripten.h>

#include <cstdio>
#include <vector>

namespace {

using tessary::Application;

Application* app = nullptr;
std::vector<std::uint8_t> lastFrame;  // the last presented frame, kept after the game ends
double busyMs = 0.0;                  // time spent in the game's steps, for the page's counter
double stats[2] = {0.0, 0.0};

void keepFrame() {
    int width = 0;
    int height = 0;
    if (app && app->renderer() && !app->renderer()->readFrame(lastFrame, width, height))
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
    tessary::stopControls();
    EM_ASM({ if (Module.onGameEnd) Module.onGameEnd(); });
}

}  // namespace

// The last presented frame as 640 x 360 8-bit RGB, top row first; null before the first.
extern "C" EMSCRIPTEN_KEEPALIVE const std::uint8_t* tessary_frame_rgb() {
    if (app) keepFrame();
    return lastFrame.empty() ? nullptr : lastFrame.data();
}

// Frames run so far and the milliseconds spent running them.
extern "C" EMSCRIPTEN_KEEPALIVE const double* tessary_stats() { return stats; }

int main(int argc, char** argv) {
    using namespace tessary;
    Options options;
    std::string error;
    switch (parseCommandLine(argc, argv, options, error)) {
        case CommandLineResult::Help:
            std::fputs(usageText(), stdout);
            return 0;
        case CommandLineResult::Version:
            std::printf("tessary %s\n", TESSARY_VERSION);
            return 0;
        case CommandLineResult::Error:
            std::fprintf(stderr, "tessary: %s\n", error.c_str());
            return 2;
        case CommandLineResult::Run:
            break;
    }
    if (options.dataDir.empty()) options.dataDir = TESSARY_DATA_DIR;
    setDataDirectory(options.dataDir);
    if (!options.inputFile.empty() && !platform::loadInputScript(options.inputFile, error)) {
        std::fprintf(stderr, "tessary: %s\n", error.c_str());
        return 2;
    }
    switch (startControls(options, error)) {
        case ControlsResult::Done:
            std::printf("tessary: %s\n", error.c_str());
            return 0;
        case ControlsResult::Error:
            std::fprintf(stderr, "tessary: %s\n", error.c_str());
            return 2;
        case ControlsResult::Run:
            break;
    }
    platform::WindowConfig config;
    config.headless = options.headless;

    app = new Application(options);
    if (!app->start("Tessary (Mon Feb  4 02:30:08 2002)", config)) {
        delete app;
        app = nullptr;
        stopControls();
        return 1;
    }
    // 0 frames per second: the browser's animation frames set the pace. Never returns.
    emscripten_set_main_loop(step, 0, 1);
    return 0;
}
