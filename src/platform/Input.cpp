/*
 * Merges each player's controller with the keyboard through that player's bindings, and plays the
 * input script by sending due key events to the keyboard before passing the frame on to the
 * virtual pads.
 */
#include "platform/Input.h"

namespace tessary::platform {

int Input::playerAction(int player, unsigned action) {
    if (player < 0 || player >= PlayerCount) return 0;
    int state = slots_.action(player, action);
    // The bound key of each of the four steering actions asked for.
    const KeySet& keys = bindings_[static_cast<std::size_t>(player)];
    // Bit i of action selects keys[i]: action 0x5 adds the states of keys[0] and keys[2]; bits
    // past the key set read the controller only.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (action & (1u << i)) state |= keyState(keys[i]);
    return state;
}

void Input::setScript(InputScript script) {
    keyScript_ = std::move(script.keys);
    nextKey_ = 0;
    virtualPads_.setScript(std::move(script.pads));
}

void Input::applyScript(std::uint64_t frame) {
    // nextKey_ keeps the position, so each key event is sent once even when frames are skipped;
    // the loop stops at the first later event, so the keys must be in frame order.
    while (nextKey_ < keyScript_.size() && keyScript_[nextKey_].frame <= frame) {
        const ScriptedKey& k = keyScript_[nextKey_++];
        keyboard_.keyEvent(k.vk, k.down);
    }
    virtualPads_.applyScript(frame);
}

}  // namespace tessary::platform
