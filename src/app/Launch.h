#pragma once
#include <memory>
#include <string>

#include "app/Controls.h"
#include "app/Options.h"
#include "platform/Settings.h"
#include "platform/Window.h"

namespace tessary {

// How an entry point differs: the text of --version, and the data folder the build keeps its
// archives in (null: searched for beside the executable and in the XDG folders).
struct LaunchSetting {
    const char* versionText = nullptr;
    const char* dataDir = nullptr;
};

// What the game runs with.
struct Launch {
    Options options;
    platform::WindowConfig window;
    std::string searched;  // where the data was looked for, named when no scene is found
    // The players' input with its script and controls, for the Application to own.
    std::unique_ptr<platform::Input> input = std::make_unique<platform::Input>();
    platform::Settings settings;  // as kept, before the command line (the options screen's)
};

// The options the kept settings give, the rest as designed.
Options optionsWithSettings(const platform::Settings& settings);

// The start-up every entry point shares: reads the command line and the kept settings (the
// command line wins), settles the data folder,
// loads the input script, selects the drivers, starts the players' controls and configures
// the window. True when the game is to run; otherwise exitStatus is what the program ends
// with (0 after --help, --version and --write-controls; 2 for options it cannot use, 1 for a
// controls file it cannot read or write), having said so on standard output or error. Once it
// returned true, launch.input is handed to the Application, which ends it.
bool prepareLaunch(int argc, char** argv, const LaunchSetting& setting, Launch& launch,
                   int& exitStatus);

}  // namespace tessary
