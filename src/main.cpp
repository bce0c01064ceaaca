#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/Controls.h"
#include "app/DataFolders.h"
#include "app/Log.h"
#include "app/Version.h"
#include "files/Stream.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "render/D3DRenderer.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

void printStats(const tessary::Application& app) {
    std::vector<float> times = app.frameTimes();
    double mean = 0.0;
    double median = 0.0;
    if (!times.empty()) {
        mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
        std::sort(times.begin(), times.end());
        const std::size_t mid = times.size() / 2;
        median = times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2.0;
    }
    const double p99 = times.empty() ? 0.0 : times[(times.size() - 1) * 99 / 100];
    std::printf("frames %llu, mean %.3f ms, median %.3f ms, p99 %.3f ms, renderer %s",
                static_cast<unsigned long long>(app.framesRun()), mean, median, p99,
                app.rendererName().c_str());
    // The hardware renderer batches its draw calls: how many reach OpenGL per frame.
    if (const auto* gl = dynamic_cast<const tessary::D3DRenderer*>(app.renderer());
        gl && app.framesRun() > 0) {
        const auto stats = gl->drawStats();
        const double frames = static_cast<double>(app.framesRun());
        std::printf(", gl draws %.1f per frame (%.1f draw calls)",
                    static_cast<double>(stats.glDrawCalls) / frames,
                    static_cast<double>(stats.drawPrimitiveCalls) / frames);
    }
    // How the frames were paced: game updates per second of real time, processor time.
    std::printf(", updates %.1f per s, cpu %.3f ms per frame",
                app.pacingStats().updatesPerSecond(), app.pacingStats().cpuMsPerFrame());
    if (!app.rendererChoice().empty()) std::printf(", %s", app.rendererChoice().c_str());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tessary;
    Options options;
    std::string error;
    switch (parseCommandLine(argc, argv, options, error)) {
        case CommandLineResult::Help:
            std::fputs(usageText(), stdout);
            return 0;
        case CommandLineResult::Version:
            std::printf("%s\n", versionText());
            return 0;
        case CommandLineResult::Error:
            std::fprintf(stderr, "tessary: %s (try 'tessary --help')\n", error.c_str());
            return 2;
        case CommandLineResult::Run:
            break;
    }

    const DataSearch data = findDataFolder(options.dataDir, DataEnvironment::ofThisProcess());
    options.dataDir = data.found.empty() ? data.searched.front() : data.found;
    // Named when no scene can be found: where the data was looked for.
    std::string searched = data.found;
    for (std::size_t i = 0; data.found.empty() && i < data.searched.size(); ++i)
        searched += (i == 0 ? "" : " or ") + data.searched[i];
    setDataDirectory(options.dataDir);
    if (!options.inputFile.empty() && !platform::loadInputScript(options.inputFile, error)) {
        std::fprintf(stderr, "tessary: %s\n", error.c_str());
        return 2;
    }
    platform::configureDrivers(options.headless);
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
    config.scale = options.scale;
    config.fullscreen = options.fullscreen;
    // The software renderer alone needs no GL driver, not even for showing its frames.
    config.openGL = options.renderer != Options::Renderer::Soft;
    config.filter = options.filter == Options::Filter::Nearest  ? platform::ScaleFilter::Nearest
                    : options.filter == Options::Filter::Linear ? platform::ScaleFilter::Linear
                                                                : platform::ScaleFilter::Auto;

    int result;
    {
        Application app(options);
        app.setSearchedFolders(searched);
        result = app.run("Tessary (Mon Feb  4 02:30:08 2002)", config);
        if (options.stats && result == 0) printStats(app);
    }
    stopControls();
    return result == 0 && !runFailed() ? 0 : 1;
}
