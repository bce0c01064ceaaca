// Key codes on the headless platform, which has no keyboard of its own; the names are the
// desktop's (platform/KeyNames.cpp).
#include "platform/KeyCodes.h"

namespace tessary::platform {

// No keyboard, so no scancodes.
int vkFromScancode(int) { return 0; }

}  // namespace tessary::platform
