#pragma once

// What each of the four players does, from its bound keys and its game controller at once:
// the players, their actions and the controller layout. Input::playerAction (platform/Input.h)
// hides both the key bindings (platform/KeyBindings.h) and the controllers
// (platform/Controllers.h). Game code reads none of this: the application samples it into the
// input frame of each update (app/LocalInput.h, scene/InputFrame.h).
//
// Players are numbered 0 to 3, the same number as a player object's "*keytype".
//
// Controller layout:
//   left stick up, or d-pad up      walk
//   left stick left/right, or d-pad turn left/right (the stick beyond 0.35 of its travel)
//   A, B or X                       headbutt
//   Start                           the space bar's role (start from the title)
//   Back                            Escape's role
// Start and Back also make keyState of the space bar (0x20) and of Escape (0x1B) read
// non-zero (Input::keyState), so code that reads those keys needs nothing more.
//
// A controller that connects takes the lowest player number that has none and that no player
// joined from the keyboard holds (Input::holdKeyboardSeats); when it
// disconnects its player holds nothing and the number is free again (a fifth controller,
// waiting, takes it).

namespace tessary::platform {

inline constexpr int PlayerCount = 4;

// Action bits. The first four are the bits of a player's key state, in key set order.
inline constexpr unsigned ActionWalk = 0x01;
inline constexpr unsigned ActionTurnLeft = 0x02;   // heading increases
inline constexpr unsigned ActionTurnRight = 0x04;  // heading decreases
inline constexpr unsigned ActionButt = 0x08;
inline constexpr unsigned ActionStart = 0x10;  // the player's controller only
inline constexpr unsigned ActionBack = 0x20;   // the player's controller only
// A menu's down (d-pad or stick down) and confirm (A): the player's controller only.
inline constexpr unsigned ActionDown = 0x40;
inline constexpr unsigned ActionConfirm = 0x80;
// A menu's way back (B alone; B also headbutts): the player's controller only.
inline constexpr unsigned ActionCancel = 0x100;

// A pulse on a player's controller (Input::rumblePlayer): Strong for the player who is hit,
// Light for the one whose hit lands.
enum class Rumble { Strong, Light };

}  // namespace tessary::platform
