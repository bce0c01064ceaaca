#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::platform {

// Which keys each player uses: four virtual-key codes per player, in the order of the action
// bits (walk, turn left, turn right, headbutt). The defaults are the four key sets of the
// game: arrows, W A D S, T F H G, I J L K.
using KeySet = std::array<int, 4>;
using Bindings = std::array<KeySet, 4>;

inline constexpr Bindings DefaultBindings{{
    {0x26, 0x25, 0x27, 0x28},  // Up, Left, Right, Down
    {'W', 'A', 'D', 'S'},
    {'T', 'F', 'H', 'G'},
    {'I', 'J', 'L', 'K'},
}};

// Applies a controls text over b. One line per player,
//   player N walk=KEY left=KEY right=KEY butt=KEY
// with N 0 to 3 and SDL's key names (any case; "Up", "W", "Keypad 8", "Right Shift");
// blank lines and lines starting with # are skipped. A bad line (unknown player or key name,
// a field missing, twice or unknown) changes nothing and adds "NAME:LINE: reason" to
// problems; every good line is applied.
void applyControlsText(std::string_view text, std::string_view name, Bindings& b,
                       std::vector<std::string>& problems);

// The controls text of b, with a comment that says how to edit it.
std::string controlsText(const Bindings& b);

// Where the controls file is looked for: controls.txt in configDirectory(); empty when there
// is no such folder.
std::string defaultControlsPath();
// The folder of the game's configuration: $XDG_CONFIG_HOME/tessary or ~/.config/tessary on
// Linux (empty when neither variable is set), the application-data folder's Tessary on Windows.
std::string configDirectory();

// Reads the bindings of a controls file into b (over the defaults), each bad line a warning (a
// few, then how many more). A missing file gives the defaults, unless required (a file named on
// the command line): then false, with error saying why. A folder, a file larger than a few KB
// or one that cannot be read is always false.
bool loadControls(const std::string& path, bool required, Bindings& b, std::string& error);

// Writes the default controls, or b, to path (files/PlayerFile.h: never half written, through
// a link, only over a regular file). False, with error saying why, when it cannot be written.
bool writeDefaultControls(const std::string& path, std::string& error);
bool writeControls(const std::string& path, const Bindings& b, std::string& error);

}  // namespace tessary::platform
