#include "app/Version.h"

// Written by the build (tools/package/BuildCommit.cmake): TESSARY_COMMIT, empty outside a checkout.
#include "BuildCommit.h"

namespace tessary {

const char* versionText() {
    static constexpr bool fromCheckout = sizeof(TESSARY_COMMIT) > 1;
    return fromCheckout ? "tessary " TESSARY_VERSION " (commit " TESSARY_COMMIT ")"
                        : "tessary " TESSARY_VERSION;
}

}  // namespace tessary
