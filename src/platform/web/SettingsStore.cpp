#include <emscripten.h>

#include "base/Log.h"
#include "files/PlayerFile.h"
#include "platform/Settings.h"

namespace tessary::platform {
namespace {

constexpr const char* kKey = "tessary.settings";

// The page's local storage, which may be missing or refuse (private windows, quotas). The
// length of a kept text in bytes (-1: none), then the text copied into a buffer of that size.
EM_JS(int, tessary_storage_length, (const char* key), {
    try {
        var text = window.localStorage.getItem(UTF8ToString(key));
        return text == null ? -1 : lengthBytesUTF8(text);
    } catch (e) {
        return -1;
    }
});

EM_JS(void, tessary_storage_copy, (const char* key, char* out, int size), {
    try {
        stringToUTF8(window.localStorage.getItem(UTF8ToString(key)) || "", out, size);
    } catch (e) {
        HEAPU8[out] = 0;
    }
});

EM_JS(int, tessary_storage_set, (const char* key, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

std::string settingsLocation() { return "local storage"; }

Settings loadSettings() {
    Settings s;
    const int length = tessary_storage_length(kKey);
    if (length < 0) return s;
    if (std::size_t(length) > kPlayerFileCap) {
        warn("the settings in local storage are too large; the default settings are used");
        return s;
    }
    std::string text(std::size_t(length) + 1, '\0');
    tessary_storage_copy(kKey, text.data(), length + 1);
    text.resize(std::size_t(length));
    std::vector<std::string> problems;
    applySettingsText(text, "settings", s, problems);
    warnProblems(problems, "settings");
    return s;
}

bool saveSettings(const Settings& s, std::string& error) {
    if (tessary_storage_set(kKey, settingsText(s).c_str())) return true;
    error = "the page's local storage refused the settings";
    return false;
}

}  // namespace tessary::platform
