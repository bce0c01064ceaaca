#pragma once
#include <array>
#include <string>

#include "scene/MenuInput.h"
#include "scene/MenuList.h"

namespace tessary {

class Overlay;

// The options, shown by the title's menu and by the pause: music and effects volume, full
// screen, window scale, filter, renderer (from the next start), rumble, and the controls. Every
// change is applied and kept at once (SceneHost::settingsChanged). The controls page binds each
// player's four actions: choose one, press the key; a key another action has is refused on the
// spot, and "defaults" puts every player's keys back. The bindings are written to the controls
// file (SceneHost::controlsChanged).
class OptionsScreen {
public:
    void open();
    bool isOpen() const { return page_ != Page::Closed; }
    // One update: reads the input itself; closes when the player goes back from the first page.
    void update(float dt);
    void draw(Overlay& o) const;

    // The key a player may bind, or why not ("W IS BLUE'S WALK"); empty when it is free for
    // that player's action. Escape, P, Pause, Return and space steer the menus and are kept.
    static std::string bindProblem(int seat, int action, int vk);

    void exchangeState(StateIo& io);

private:
    enum class Page { Closed, Options, Controls, Waiting };
    enum Row { Music, Effects, Fullscreen, Scale, Filter, Renderer, Rumble, Controls, Back };
    void refresh();
    void changeOption(int row, int step);
    void refreshControls();
    void controlsChoice(int row);
    void waitForKey();
    void sound() const;

    Page page_ = Page::Closed;
    MenuInput input_;
    MenuList options_;
    MenuList controls_;
    int seat_ = 0;    // the player whose keys the controls page shows
    int action_ = 0;  // the action waiting for a key
    float waited_ = 0.0f;
    std::array<bool, 256> held_{};  // keys down while waiting for one
    std::string message_;
    float messageTime_ = 0.0f;
};

}  // namespace tessary
