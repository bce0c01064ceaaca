// Scripted controllers are the desktop's (SDL's virtual joysticks); the browser build reads
// only real gamepads. An input script with pad lines is refused with a clear reason.
#include "platform/VirtualPads.h"

namespace tessary::platform {

bool parsePadEvent(const std::vector<std::string_view>&, std::uint64_t, PadEvent&,
                   std::string& reason) {
    reason = "scripted controllers are not supported in the browser build";
    return false;
}

void setPadScript(std::vector<PadEvent>) {}
bool hasPadScript() { return false; }
void applyScriptedPads(std::uint64_t) {}
void resetVirtualPads() {}

}  // namespace tessary::platform
