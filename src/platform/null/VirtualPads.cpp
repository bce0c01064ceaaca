// Scripted controllers are SDL's virtual joysticks, which the headless platform does not have:
// an input script with pad lines is refused with a clear reason.
#include "platform/VirtualPads.h"

namespace tessary::platform {

bool parsePadEvent(const std::vector<std::string_view>&, std::uint64_t, PadEvent&,
                   std::string& reason) {
    reason = "scripted controllers need a build with SDL";
    return false;
}

struct VirtualPads::State {};

VirtualPads::VirtualPads(Controllers&) {}
VirtualPads::~VirtualPads() = default;

bool VirtualPads::connect(int) { return false; }
void VirtualPads::disconnect(int) {}
void VirtualPads::setButton(int, int, bool) {}
void VirtualPads::setAxis(int, int, float) {}
PadRumble VirtualPads::rumble(int) const { return {}; }
void VirtualPads::setScript(std::vector<PadEvent>) {}
bool VirtualPads::hasScript() const { return false; }
void VirtualPads::applyScript(std::uint64_t) {}
void VirtualPads::reset() {}

}  // namespace tessary::platform
