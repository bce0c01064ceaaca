#pragma once
#include <string>

#include "app/Options.h"
#include "platform/Input.h"

namespace tessary {

// The players' controls from the options, set on the run's input: --write-controls, the key
// bindings file and the game controllers (with gamecontrollerdb.txt from the data folder, then
// the configuration folder, and the virtual ones of the input script). Needs the data
// directory and the input's script already set.
enum class ControlsResult {
    Run,    // ready: play
    Done,   // --write-controls wrote the file; message says where
    Error,  // message says why
};
ControlsResult startControls(const Options& options, std::string& message, platform::Input& input);

}  // namespace tessary
