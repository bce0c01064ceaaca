#pragma once
#include <string>

#include "app/Options.h"

namespace tessary {

// The players' controls from the options: --write-controls, the key bindings file and the
// game controllers (with gamecontrollerdb.txt from the data folder, then the configuration
// folder, and the virtual ones of the input script). Needs the data directory and the input
// script already set.
enum class ControlsResult {
    Run,    // ready: play
    Done,   // --write-controls wrote the file; message says where
    Error,  // message says why
};
ControlsResult startControls(const Options& options, std::string& message);

// Unplugs and closes every controller; call once the application is gone.
void stopControls();

}  // namespace tessary
