// SDL's drivers on Windows.
#include "platform/sdl/Sdl.h"

namespace tessary::platform {

// SDL's offscreen driver has no GL there (it needs EGL): the windows driver's windows stay
// hidden when headless, and GL works in them.
const char* headlessVideoDriver() { return "windows"; }

// Windows' audio interfaces print nothing of their own.
void quietAudioDrivers() {}

}  // namespace tessary::platform
