/*
 * Runs the desktop program. prepareLaunch turns the command line into a Launch, or ends the
 * process with a status. A relay port runs the relay server instead of the game. Otherwise an
 * Application is built from the launch's options, given its searched folders, input and settings,
 * and run. With the stats option, a successful run prints a summary line and then a net-play or
 * state-hash line.
 */
#include "app/Application.h"
#include "app/Launch.h"
#include "app/NetPlay.h"
#include "net/Relay.h"
#include "base/Log.h"
#include "app/Version.h"
#include "render/D3DRenderer.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#ifdef _WIN32
#include <SDL_main.h>  // SDL's WinMain calls main with UTF-8 arguments

#include "platform/windows/Messages.h"
#endif

namespace {

void printStats(const tessary::Application& app) {
    std::vector<float> times = app.frameTimes();
    double mean = 0.0;
    double median = 0.0;
    if (!times.empty()) {
        mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
        std::sort(times.begin(), times.end());
        const std::size_t mid = times.size() / 2;
        // An even count averages the two middle times: 10, 12, 14, 20 give mid 2 and a median of
        // 13.
        median = times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2.0;
    }
    // The index is (n - 1) * 99 / 100 in integer arithmetic: 200 frames pick times[197], and 50
    // frames pick times[48].
    const double p99 = times.empty() ? 0.0 : times[(times.size() - 1) * 99 / 100];
    std::printf("frames %llu, mean %.3f ms, median %.3f ms, p99 %.3f ms, renderer %s",
                static_cast<unsigned long long>(app.framesRun()), mean, median, p99,
                app.rendererName().c_str());
    // The hardware renderer batches its draw calls: how many reach OpenGL per frame.
    if (const auto* gl = dynamic_cast<const tessary::D3DRenderer*>(app.renderer());
        gl && app.framesRun() > 0) {
        // Both counts are totals over the run, divided by framesRun to give per-frame averages;
        // the framesRun check in the condition keeps the divisor nonzero.
        const auto stats = gl->drawStats();
        const double frames = static_cast<double>(app.framesRun());
        std::printf(", gl draws %.1f per frame (%.1f draw calls)",
                    static_cast<double>(stats.glDrawCalls) / frames,
                    static_cast<double>(stats.drawPrimitiveCalls) / frames);
    }
    // How the frames were paced: game updates per second of real time, processor time.
    std::printf(", updates %.1f per s, cpu %.3f ms per frame", app.pacingStats().updatesPerSecond(),
                app.pacingStats().cpuMsPerFrame());
    if (!app.rendererChoice().empty()) std::printf(", %s", app.rendererChoice().c_str());
    std::printf("\n");
}

int run(int argc, char** argv) {
    using namespace tessary;
    Launch launch;
    int status = 0;
    // A false return ends the process with the status prepareLaunch set.
    if (!prepareLaunch(argc, argv, {.versionText = versionText()}, launch, status)) return status;
    const Options& options = launch.options;
    // A non-negative relay port replaces the game with the relay server.
    if (options.relayPort >= 0)
        return net::runRelayServer(static_cast<std::uint16_t>(options.relayPort));

    int result;
    {
        Application app(options);
        app.setSearchedFolders(launch.searched);
        app.adoptInput(std::move(launch.input));
        app.adoptSettings(launch.settings);
        result = app.run("Tessary (Mon Feb  4 02:30:08 2002)", launch.window);
        if (options.stats && result == 0) {
            printStats(app);
            if (const NetPlay* net = app.netPlay())
                std::printf("%s\n", net->statsLine().c_str());
            else if (options.until > 0)
                std::printf("update=%u state=%016llx\n", options.until,
                            static_cast<unsigned long long>(app.untilHash()));
        }
    }
    // The application is already destroyed here; a zero result still gives exit code 1 when
    // runFailed() is true.
    return result == 0 && !runFailed() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    return tessary::platform::runWithMessages(run, argc, argv);
#else
    return run(argc, argv);
#endif
}
