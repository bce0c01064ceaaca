// No audio output on the headless platform: the mixer runs on the application's clock, as it
// does wherever no device opens.
#include "platform/Mixer.h"

namespace tessary::platform {

bool Mixer::threaded() { return false; }
void Mixer::openOutput() {}
void Mixer::closeOutput() {}

}  // namespace tessary::platform
