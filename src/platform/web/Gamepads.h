#pragma once

namespace tessary::platform {

// Samples the browser's gamepads (Gamepad API, standard mapping) and turns their buttons into
// the key presses of the player with the pad's number: pad 0 plays with player 0's keys, and
// so on. Start is the space bar. Called once per pump step.
void pollGamepads();

}  // namespace tessary::platform
