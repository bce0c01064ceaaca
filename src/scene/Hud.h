#pragma once

namespace tessary {

class Overlay;
class Round;
class View;
struct Vector;

// Where a world point lands on the screen through the view as last prepared; false when it
// lies at or behind the eye.
bool projectToScreen(const View& view, const Vector& world, float& x, float& y);

// Everything a round shows over the scene: each seat's score in its colour at a corner of the
// screen, a marker above each figure, "K.O.!" at the score of a seat just knocked out, the
// countdown, the clock, the winner and the pause screen.
void drawRoundHud(Overlay& overlay, const Round& round, const View& view);

}  // namespace tessary
