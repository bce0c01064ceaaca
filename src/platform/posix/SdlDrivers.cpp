// SDL's drivers on Linux.
#include <dlfcn.h>

#include "platform/sdl/Sdl.h"

namespace tessary::platform {
namespace {

// libasound prints its own lines while SDL probes a machine without a sound card; the one
// warning of the mixer says the same. Its error handler is swapped for a silent one when the
// library is there (SDL loads the same copy later).
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// Plain memory, and EGL for GL without a display.
const char* headlessVideoDriver() { return "offscreen"; }

void quietAudioDrivers() {
    using SetHandler = int (*)(decltype(&ignoreAlsaError));
    static void* const library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    if (const auto set =
            reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) {
        set(&ignoreAlsaError);
    }
}

}  // namespace tessary::platform
