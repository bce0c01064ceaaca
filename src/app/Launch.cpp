/*
 * Start-up shared by the entry points. It turns the command line and the kept settings into
 * Options, settles the data folder, loads an input script, configures drivers, starts the controls
 * and fills in the window configuration. Each stage can end the program early, in which case
 * prepareLaunch prints its message, sets exitStatus and returns false. The order matters: the data
 * directory is set before startControls reads it for mapping files, and the script is on the input
 * before startControls asks whether there is one.
 */
#include "app/Launch.h"

#include <cstdio>

#include "app/CommandLine.h"
#include "app/Controls.h"
#include "app/DataFolders.h"
#include "files/Stream.h"
#include "platform/Input.h"
#include "platform/Settings.h"

namespace tessary {

Options optionsWithSettings(const platform::Settings& settings) {
    using S = platform::Settings;
    Options options;
    options.fullscreen = settings.fullscreen;
    options.scale = settings.scale;
    // Each enum is mapped value by value, and any other value becomes Auto.
    options.filter = settings.filter == S::Filter::Nearest  ? Options::Filter::Nearest
                     : settings.filter == S::Filter::Linear ? Options::Filter::Linear
                                                            : Options::Filter::Auto;
    options.renderer = settings.renderer == S::Renderer::GL     ? Options::Renderer::GL
                       : settings.renderer == S::Renderer::Soft ? Options::Renderer::Soft
                                                                : Options::Renderer::Auto;
    options.rumble = settings.rumble;
    return options;
}

bool prepareLaunch(int argc, char** argv, const LaunchSetting& setting, Launch& launch,
                   int& exitStatus) {
    Options& options = launch.options;
    std::string error;
    exitStatus = 0;
    // This first parse only decides whether to run at all. Its options are replaced below once the
    // settings are known.
    switch (parseCommandLine(argc, argv, options, error)) {
        case CommandLineResult::Help:
            std::fputs(usageText().c_str(), stdout);
            return false;
        case CommandLineResult::Version:
            std::printf("%s\n", setting.versionText);
            return false;
        case CommandLineResult::Error:
            std::fprintf(stderr, "tessary: %s (try 'tessary --help')\n", error.c_str());
            exitStatus = 2;
            return false;
        case CommandLineResult::Run:
            break;
    }
    // The kept settings, then the command line again over them: it wins for this run.
    launch.settings = platform::loadSettings();
    options = optionsWithSettings(launch.settings);
    // Parsed again so the command line lies over the settings. The result is ignored, since the
    // first parse already accepted these same arguments.
    parseCommandLine(argc, argv, options, error);

    // A build with a fixed data folder still lets --data choose another, but performs no search.
    if (setting.dataDir != nullptr) {
        if (options.dataDir.empty()) options.dataDir = setting.dataDir;
    } else {
        const DataSearch data = findDataFolder(options.dataDir, DataEnvironment::ofThisProcess());
        // When nothing is found, the first candidate is used anyway: the --data folder if one was
        // given, otherwise the executable's folder.
        options.dataDir = data.found.empty() ? data.searched.front() : data.found;
        // Named when no scene can be found: where the data was looked for.
        launch.searched = data.found;
        // When a folder was found, searched holds just that folder. Otherwise the candidates are
        // joined as "a or b or c".
        for (std::size_t i = 0; data.found.empty() && i < data.searched.size(); ++i)
            launch.searched += (i == 0 ? "" : " or ") + data.searched[i];
    }
    // Must precede startControls, which reads dataDirectory() to name the mapping file.
    setDataDirectory(options.dataDir);
    if (!options.inputFile.empty()) {
        platform::InputScript script;
        // An unreadable script is treated like an unusable option and ends the program with status
        // 2.
        if (!platform::loadInputScript(options.inputFile, script, error)) {
            std::fprintf(stderr, "tessary: %s\n", error.c_str());
            exitStatus = 2;
            return false;
        }
        launch.input->setScript(std::move(script));
    }
    platform::configureDrivers(options.headless);
    switch (startControls(options, error, *launch.input)) {
        case ControlsResult::Done:
            // A successful --write-controls is reported on standard output, and the program ends
            // with status 0.
            std::printf("tessary: %s\n", error.c_str());
            return false;
        case ControlsResult::Error:
            std::fprintf(stderr, "tessary: %s\n", error.c_str());
            exitStatus = 1;
            return false;
        case ControlsResult::Run:
            break;
    }

    platform::WindowConfig& config = launch.window;
    config.headless = options.headless;
    config.scale = options.scale;
    config.fullscreen = options.fullscreen;
    // The software renderer alone needs no GL driver, not even for showing its frames.
    config.openGL = options.renderer != Options::Renderer::Soft;
    config.filter = options.filter == Options::Filter::Nearest  ? platform::ScaleFilter::Nearest
                    : options.filter == Options::Filter::Linear ? platform::ScaleFilter::Linear
                                                                : platform::ScaleFilter::Auto;
    return true;
}

}  // namespace tessary
