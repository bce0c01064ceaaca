#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tessary::platform {

// What a player sets in the options and keeps between runs. The defaults are the game as
// designed; the command line overrides any of them for one run.
struct Settings {
    enum class Renderer { Auto, GL, Soft };
    enum class Filter { Auto, Nearest, Linear };
    static constexpr int kMaxVolume = 10;
    static constexpr int kMaxScale = 8;

    int musicVolume = kMaxVolume;    // 0 to 10
    int effectsVolume = kMaxVolume;  // 0 to 10
    bool fullscreen = false;
    int scale = 0;  // 0: the largest that fits the display; else 1 to 8
    Filter filter = Filter::Auto;
    Renderer renderer = Renderer::Auto;  // takes effect at the next start
    bool rumble = true;

    bool operator==(const Settings&) const = default;
};

// Applies a settings text over s. One setting a line, "name = value" (blanks optional);
// blank lines and lines starting with # are skipped. A bad line (unknown name, bad value)
// changes nothing and adds "NAME:LINE: reason" to problems; every good line is applied.
void applySettingsText(std::string_view text, std::string_view name, Settings& s,
                       std::vector<std::string>& problems);

// The settings text of s, with comments that say what each setting does.
std::string settingsText(const Settings& s);

// A volume of 0 to 10 as the mixer's 256ths.
inline int volumeOf(int tenths) { return tenths * 256 / Settings::kMaxVolume; }

// Where the settings are kept: the settings file of the configuration folder on the desktop,
// the page's local storage in the browser. Empty when there is nowhere to keep them.
std::string settingsLocation();
// Reads the kept settings over the defaults, each bad line a warning; a missing file gives
// the defaults, one that cannot be read one warning and the defaults.
Settings loadSettings();
// Keeps s (never half written). False, with error saying why.
bool saveSettings(const Settings& s, std::string& error);

}  // namespace tessary::platform
