#pragma once
#include "scene/InputFrame.h"

namespace tessary::platform {
class Input;
}

namespace tessary {

// The input frame of this machine's keyboard and game controllers (and of the input script,
// which plays through them): each seat's bound keys and controller, and the keys no seat owns.
// Every key and controller action is read once per call, so what went down since the last
// call is in this frame and no later one.
//
// A controller's Start reads as Start and Pause, its Back as Back and Title, its A as Confirm
// as well as a headbutt, its d-pad or stick up as Up as well as walking.
InputFrame sampleLocalInput(platform::Input& input);

}  // namespace tessary
