#pragma once
#include "scene/MenuInput.h"
#include "scene/MenuList.h"
#include "scene/OptionsScreen.h"

namespace tessary {

class Overlay;

// The menus of a round. The pause: Resume, Restart, Options, Quit to title, where Restart and
// Quit ask again (No is where the choice starts) and no single letter acts on its own;
// Escape, P, Pause, Start, B or Back resume. After a win: Rematch (the same players in the same
// seats, the scores back to zero) or Title, over the tally of wins.
class RoundMenu {
public:
    enum class Choice { None, Resume, Restart, Title, Rematch };

    // lostSeat: the seat whose controller went, named until it comes back (-1: none).
    void openPause(int lostSeat);
    int lostSeat() const { return lostSeat_; }
    Choice updatePause(float dt);
    void openWinner();
    Choice updateWinner();

    void drawPause(Overlay& o) const;
    // The choices under the winner's banner, and each player's wins (seats: a bit each).
    void drawWinner(Overlay& o, unsigned seats, float time) const;
    void exchangeState(StateIo& io);

private:
    enum class Confirm { None, Restart, Title };
    void sound() const;

    MenuInput input_;
    MenuList pause_;
    MenuList confirm_;
    MenuList winner_;
    OptionsScreen options_;
    Confirm asking_ = Confirm::None;
    int lostSeat_ = -1;
};

}  // namespace tessary
