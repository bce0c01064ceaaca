/*
 * Loads and saves the player's settings as settings.txt in the configuration directory. Loading
 * never fails: a missing file, an unreadable file or no directory all give default Settings.
 * Problems found in the text are warned about while the rest is still applied. Saving reports its
 * failure through error.
 */
#include "base/Log.h"
#include "files/PlayerFile.h"
#include "platform/KeyBindings.h"
#include "platform/Settings.h"

namespace tessary::platform {

// On the desktop the settings are a file beside the key bindings.
std::string settingsLocation() {
    const std::string dir = configDirectory();
    // With no configuration directory the empty path is returned, which both callers treat as no
    // place for the file.
    return dir.empty() ? dir : dir + "/settings.txt";
}

Settings loadSettings() {
    Settings s;
    const std::string path = settingsLocation();
    if (path.empty()) return s;
    std::string text, error;
    switch (readPlayerFile(path, text, error)) {
        case PlayerFileRead::Missing:
            return s;
        case PlayerFileRead::Failed:
            warn(error + "; the default settings are used");
            return s;
        case PlayerFileRead::Read:
            break;
    }
    std::vector<std::string> problems;
    // Lines that parse are applied to s even when others add problems.
    applySettingsText(text, path, s, problems);
    warnProblems(problems, path);
    return s;
}

bool saveSettings(const Settings& s, std::string& error) {
    const std::string path = settingsLocation();
    if (path.empty()) {
        error = "no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)";
        return false;
    }
    return writePlayerFile(path, settingsText(s), error);
}

}  // namespace tessary::platform
