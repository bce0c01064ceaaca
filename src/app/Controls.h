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
// The controls of one run: ending it unplugs the virtual pads and closes every controller.
// Made by startControls, handed to the Application, which ends it last.
class ControlsSession {
public:
    ControlsSession() = default;
    ~ControlsSession() { end(); }
    ControlsSession(ControlsSession&& other) noexcept : started_(other.started_) {
        other.started_ = false;
    }
    ControlsSession& operator=(ControlsSession&& other) noexcept {
        if (this != &other) {
            end();
            started_ = other.started_;
            other.started_ = false;
        }
        return *this;
    }
    void end();

private:
    friend ControlsResult startControls(const Options&, std::string&, ControlsSession&);
    bool started_ = false;
};

ControlsResult startControls(const Options& options, std::string& message,
                             ControlsSession& session);

}  // namespace tessary
