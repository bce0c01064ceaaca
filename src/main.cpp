#include "app/Application.h"
#include "app/CommandLine.h"
#include "files/Stream.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "render/D3DRenderer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The executable's directory when it holds the archives, else the installed data directory
// when that does, else the executable's directory (missing archives are reported later).
std::string defaultDataDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path exeDir = ec ? fs::current_path(ec) : exe.parent_path();
    if (fs::exists(exeDir / "gfx.bin", ec)) return exeDir.string();
    const fs::path installed = TESSARY_DATA_DIR;
    if (fs::exists(installed / "gfx.bin", ec)) return installed.string();
    return exeDir.string();
}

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
    std::printf("frames %llu, mean %.3f ms, median %.3f ms, renderer %s",
                static_cast<unsigned long long>(app.framesRun()), mean, median,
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
            std::printf("tessary %s\n", TESSARY_VERSION);
            return 0;
        case CommandLineResult::Error:
            std::fprintf(stderr, "tessary: %s (try 'tessary --help')\n", error.c_str());
            return 2;
        case CommandLineResult::Run:
            break;
    }

    if (options.dataDir.empty()) options.dataDir = defaultDataDir();
    setDataDirectory(options.dataDir);
    if (!options.inputFile.empty() && !platform::loadInputScript(options.inputFile, error)) {
        std::fprintf(stderr, "tessary: %s\n", error.c_str());
        return 2;
    }
    platform::configureDrivers(options.headless);

    platform::WindowConfig config;
    config.headless = options.headless;
    config.scale = options.scale;
    config.fullscreen = options.fullscreen;

    int result;
    {
        Application app(options);
        result = app.run("Tessary (Mon Feb  4 02:30:08 2002)", config);
        if (options.stats && result == 0) printStats(app);
    }
    return result == 0 ? 0 : 1;
}
