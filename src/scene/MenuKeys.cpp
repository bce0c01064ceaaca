#include "scene/MenuKeys.h"

#include "platform/Input.h"

namespace tessary {

void MenuKeys::sample(platform::Input& input, bool seats) {
    using namespace platform;
    // The tap bit: the key or button went down since the last look, however short the press.
    const auto key = [&input](int vk) { return (input.keyState(vk) & 0x0001) != 0; };
    const auto pad = [&input](int player, unsigned action) {
        return (input.playerAction(player, action) & 0x0001) != 0;
    };
    bool padStart = false, padBack = false;
    for (int player = 0; player < PlayerCount; ++player) {
        padStart = pad(player, ActionStart) || padStart;
        padBack = pad(player, ActionBack) || padBack;
    }
    std::uint32_t now = 0;
    // A controller's Start also reads as the space bar.
    if (key(VK_SPACE)) now |= 1u << Start;
    if (key('P') || key(VK_PAUSE) || padStart) now |= 1u << Pause;
    if (key('R')) now |= 1u << Restart;
    if (key('Q') || padBack) now |= 1u << Title;
    for (int seat = 0; seats && seat < PlayerCount; ++seat)
        if (pad(seat, ActionButt)) now |= 1u << (Join0 + seat);
    pressed_ = primed_ ? now : 0;
    primed_ = true;
}

}  // namespace tessary
