// The link of a build without a network library: nothing can be hosted or joined.
#include "platform/NetLink.h"

namespace tessary::platform {

std::unique_ptr<NetLink> listenLink(std::uint16_t, int, std::string& error) {
    error = "this build of the game has no network play";
    return nullptr;
}

std::unique_ptr<NetLink> connectLink(const NetAddress&, std::string& error) {
    error = "this build of the game has no network play";
    return nullptr;
}

}  // namespace tessary::platform
