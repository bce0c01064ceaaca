#include "app/Controls.h"

#include "files/Stream.h"
#include "platform/Controllers.h"
#include "platform/KeyBindings.h"
#include "platform/VirtualPads.h"

namespace tessary {

ControlsResult startControls(const Options& options, std::string& message,
                             ControlsSession& session) {
    const bool named = !options.controlsFile.empty();
    const std::string controls = named ? options.controlsFile : platform::defaultControlsPath();
    if (options.writeControls) {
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
    if (!controls.empty() && !platform::loadControls(controls, named, message))
        return ControlsResult::Error;

    platform::ControllerSetup setup;
    setup.rumble = options.rumble;
    // Without a window that can have the focus SDL would drop every press.
    setup.background = options.headless || platform::hasPadScript();
    // A scripted run plays the same whatever is plugged in.
    setup.virtualOnly = platform::hasPadScript();
    const std::string& data = dataDirectory();
    setup.mappingFiles.push_back(data.empty() ? "gamecontrollerdb.txt"
                                              : data + "/gamecontrollerdb.txt");
    if (const std::string config = platform::configDirectory(); !config.empty())
        setup.mappingFiles.push_back(config + "/gamecontrollerdb.txt");
    platform::startControllers(setup);
    session.started_ = true;
    return ControlsResult::Run;
}

void ControlsSession::end() {
    if (!started_) return;
    started_ = false;
    platform::resetVirtualPads();
    platform::stopControllers();
}

}  // namespace tessary
