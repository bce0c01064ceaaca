/*
 * Sets up the players' controls before play: it either writes the default key bindings file and
 * stops, or loads a bindings file into the input and starts the controllers with the mapping files
 * they should read. The bindings path is the --controls file when one is given, otherwise the
 * platform's default path. The result tells the caller whether to play, to stop after writing, or
 * to report the message.
 */
#include "app/Controls.h"

#include "files/Stream.h"

namespace tessary {

ControlsResult startControls(const Options& options, std::string& message, platform::Input& input) {
    // Records whether the path came from --controls, because loadControls receives this flag
    // alongside the path.
    const bool named = !options.controlsFile.empty();
    const std::string controls = named ? options.controlsFile : platform::defaultControlsPath();
    if (options.writeControls) {
        // An empty default path means no configuration folder was found, so there is nowhere to
        // write the file.
        if (controls.empty()) {
            message =
                "no configuration folder (neither XDG_CONFIG_HOME nor HOME is set); "
                "name the file with --controls";
            return ControlsResult::Error;
        }
        if (!platform::writeDefaultControls(controls, message)) return ControlsResult::Error;
        message = "wrote the default key bindings to " + controls;
        return ControlsResult::Done;
    }
    // With no path at all, the input keeps the bindings it already has, and the controllers still
    // start.
    if (!controls.empty()) {
        platform::Bindings bindings;
        if (!platform::loadControls(controls, named, bindings, message))
            return ControlsResult::Error;
        input.setBindings(bindings);
    }

    platform::ControllerSetup setup;
    setup.rumble = options.rumble;
    // Without a window that can have the focus SDL would drop every press.
    setup.background = options.headless || input.virtualPads().hasScript();
    // A scripted run plays the same whatever is plugged in.
    setup.virtualOnly = input.virtualPads().hasScript();
    const std::string& data = dataDirectory();
    // Without a data directory the mapping file is named relative to the working directory. The
    // data folder's file is listed before the configuration folder's.
    setup.mappingFiles.push_back(data.empty() ? "gamecontrollerdb.txt"
                                              : data + "/gamecontrollerdb.txt");
    if (const std::string config = platform::configDirectory(); !config.empty())
        setup.mappingFiles.push_back(config + "/gamecontrollerdb.txt");
    input.controllers().start(setup);
    return ControlsResult::Run;
}

}  // namespace tessary
