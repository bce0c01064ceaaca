#pragma once
#include <cstdint>

#include "platform/ControllerSlots.h"
#include "platform/Controllers.h"
#include "platform/KeyBindings.h"
#include "platform/Keyboard.h"
#include "platform/PlayerInput.h"
#include "platform/VirtualPads.h"

namespace tessary::platform {

// The players' input of one run: the keyboard, the key bindings, the game controllers with
// what each player's holds, the virtual pads and the input script. The application owns one
// and ends it: that unplugs the virtual pads and closes every controller.
class Input {
public:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    Keyboard& keyboard() { return keyboard_; }
    Controllers& controllers() { return controllers_; }
    VirtualPads& virtualPads() { return virtualPads_; }

    // The bindings the players use; DefaultBindings until others are set.
    const Bindings& bindings() const { return bindings_; }
    void setBindings(const Bindings& b) { bindings_ = b; }

    // The key's state (Keyboard::keyState), with a game controller's Start counting as the
    // space bar and its Back as Escape (0x1B).
    int keyState(int vk) { return keyboard_.keyState(vk) | slots_.keyState(vk); }

    // Like keyState: non-zero while the player holds the action (bit 0x8000) and also when it
    // began since the last query of the same player and action (bit 0x0001), so a press that
    // starts and ends between two frames is still seen once. The first four actions read the
    // player's bound keys and its controller; Start and Back only the controller, as the
    // space bar and Escape belong to no one player. Player numbers outside 0 to 3 read 0.
    int playerAction(int player, unsigned action);
    // The player's controller alone (ControllerSlots::action).
    int controllerAction(int player, unsigned action) { return slots_.action(player, action); }
    // Whether a controller drives the player now.
    bool playerHasController(int player) const { return controllers_.playerHasController(player); }
    // A pulse on the player's controller, where it has rumble and rumble is on. Nothing for a
    // player without one.
    void rumblePlayer(int player, Rumble kind) { controllers_.rumble(player, kind); }
    // The seats players joined from the keyboard (a bit each): controllers that connect leave
    // them alone, and a waiting one takes a seat that was let go.
    void holdKeyboardSeats(unsigned mask) {
        slots_.setKeyboardSeats(mask);
        controllers_.reassign();
    }

    // The scripted keys and pads to play; replaces the script before.
    void setScript(InputScript script);
    // Applies the scripted events of the given frame (frames count from 0) and any before it
    // not yet applied: the keys first, then the pads, each in file order.
    void applyScript(std::uint64_t frame);

private:
    Keyboard keyboard_;
    Bindings bindings_ = DefaultBindings;
    ControllerSlots slots_;
    // Declared in the order they are ended backwards: the pads are unplugged first, then the
    // controllers closed.
    Controllers controllers_{slots_};
    VirtualPads virtualPads_{controllers_};
    std::vector<ScriptedKey> keyScript_;
    std::size_t nextKey_ = 0;
};

}  // namespace tessary::platform
