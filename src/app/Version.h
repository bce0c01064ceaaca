#pragma once

namespace tessary {

// "tessary 0.2.0", followed by the git commit when the build was made from a checkout:
// "tessary 0.2.0 (commit 1a2b3c4d5e6f)", "-dirty" when files differed from it.
const char* versionText();

}  // namespace tessary
