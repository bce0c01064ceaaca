#include "scene/MenuKeys.h"

#include "platform/Keyboard.h"
#include "scene/Player.h"

namespace tessary {

void MenuKeys::sample(bool seats) {
    using namespace platform;
    // The key state's tap bit: the key went down since the last look, however short the press.
    const auto down = [](int vk) { return (keyState(vk) & 0x0001) != 0; };
    std::uint32_t now = 0;
    if (down(VK_SPACE)) now |= 1u << Start;
    if (down('P') || down(VK_PAUSE)) now |= 1u << Pause;
    if (down('R')) now |= 1u << Restart;
    if (down('Q')) now |= 1u << Title;
    for (int seat = 0; seats && seat < 4; ++seat)
        if (down(Player::buttKey(seat))) now |= 1u << (Join0 + seat);
    pressed_ = primed_ ? now : 0;
    primed_ = true;
}

}  // namespace tessary
