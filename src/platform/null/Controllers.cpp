// No game controllers on the headless platform: the players have their keys.
#include "platform/Controllers.h"

#include "platform/ControllerSlots.h"

namespace tessary::platform {

struct Controllers::State {
    explicit State(ControllerSlots& s) : slots(s) {}
    ControllerSlots& slots;
};

Controllers::Controllers(ControllerSlots& slots) : state_(std::make_unique<State>(slots)) {}
Controllers::~Controllers() { stop(); }

bool Controllers::start(const ControllerSetup&) { return true; }
void Controllers::stop() { state_->slots.clearAll(); }
int Controllers::loadMappings(const std::string&) { return 0; }
void Controllers::pump() {}
bool Controllers::playerHasController(int) const { return false; }
void Controllers::rumble(int, Rumble) {}

}  // namespace tessary::platform
