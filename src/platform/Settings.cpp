/*
 * Reads and writes the settings text that Settings.h describes. applySettingsText walks the text
 * with forEachTextLine and splits each line at its first '='. setOne parses the trimmed name and
 * value into a copy of the settings, and the copy is kept only when setOne returns an empty
 * string. setOne checks each value with number, yesNo or choice. settingsText writes every field
 * back with the same words and name tables, so its text, read again, gives the same settings for
 * values within their ranges.
 */
#include "platform/Settings.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/TextLines.h"

namespace tessary::platform {
namespace {

constexpr std::size_t npos = std::string_view::npos;

std::string_view trim(std::string_view s) { return trimBlanks(s); }

// True only when the whole text is a decimal number in min to max: "5x", "" and "11" for a volume
// fail, and out is then left as it was.
bool number(std::string_view text, int min, int max, int& out) {
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

// Only these four lowercase words count; "Yes" or "1" fails.
bool yesNo(std::string_view text, bool& out) {
    if (text == "yes" || text == "on") return (out = true), true;
    if (text == "no" || text == "off") return (out = false), true;
    return false;
}

template <class E, std::size_t N>
bool choice(std::string_view text, const std::array<std::pair<std::string_view, E>, N>& names,
            E& out) {
    for (const auto& [word, value] : names)
        if (word == text) return (out = value), true;
    return false;
}

// A value missing from the table is written as the first entry's word.
template <class E, std::size_t N>
std::string_view nameOf(E value, const std::array<std::pair<std::string_view, E>, N>& names) {
    for (const auto& [word, v] : names)
        if (v == value) return word;
    return names[0].first;
}

constexpr std::array<std::pair<std::string_view, Settings::Filter>, 3> kFilters{{
    {"auto", Settings::Filter::Auto},
    {"nearest", Settings::Filter::Nearest},
    {"linear", Settings::Filter::Linear},
}};
constexpr std::array<std::pair<std::string_view, Settings::Renderer>, 3> kRenderers{{
    {"auto", Settings::Renderer::Auto},
    {"gl", Settings::Renderer::GL},
    {"soft", Settings::Renderer::Soft},
}};

// Sets one named setting, or says why it cannot.
std::string setOne(std::string_view key, std::string_view value, Settings& s) {
    if (key == "music-volume" || key == "effects-volume") {
        int& volume = key == "music-volume" ? s.musicVolume : s.effectsVolume;
        return number(value, 0, Settings::kMaxVolume, volume) ? "" : "expected a volume of 0 to 10";
    }
    if (key == "fullscreen") return yesNo(value, s.fullscreen) ? "" : "expected yes or no";
    if (key == "rumble") return yesNo(value, s.rumble) ? "" : "expected yes or no";
    if (key == "scale") {
        // auto is stored as 0, yet a written 0 is refused, since numbers must be 1 to 8.
        if (value == "auto") return (s.scale = 0), "";
        return number(value, 1, Settings::kMaxScale, s.scale) ? "" : "expected auto or 1 to 8";
    }
    if (key == "filter")
        return choice(value, kFilters, s.filter) ? "" : "expected auto, nearest or linear";
    if (key == "renderer")
        return choice(value, kRenderers, s.renderer) ? "" : "expected auto, gl or soft";
    return "unknown setting '" + std::string(key) + "'";
}

}  // namespace

void applySettingsText(std::string_view text, std::string_view name, Settings& s,
                       std::vector<std::string>& problems) {
    forEachTextLine(text, [&](std::string_view line, int lineNumber) {
        // Only the first '=' splits the line: "rumble = yes = no" gives the value "yes = no",
        // which fails.
        const auto eq = line.find('=');
        // A bad value leaves the setting as it was: parse into a copy.
        Settings changed = s;
        std::string problem =
            eq == npos ? "expected 'name = value'"
                       : setOne(trim(line.substr(0, eq)), trim(line.substr(eq + 1)), changed);
        if (problem.empty())
            s = changed;
        else
            problems.push_back(std::string(name) + ":" + std::to_string(lineNumber) + ": " +
                               problem + "; line ignored");
    });
}

std::string settingsText(const Settings& s) {
    const auto yes = [](bool on) { return on ? "yes" : "no"; };
    std::string out =
        "# Tessary settings, written by the options screen; edit them here if you like.\n"
        "# One setting a line, name = value. A line the game cannot read is named in a warning\n"
        "# and ignored; delete this file to go back to the defaults. Options given on the\n"
        "# command line win over these for that run.\n"
        "#\n"
        "# music-volume, effects-volume  0 (silent) to 10 (full)\n"
        "# fullscreen                    yes or no\n"
        "# scale                         auto (the largest that fits) or 1 to 8 times 640x360\n"
        "# filter                        auto, nearest or linear (enlarging the picture)\n"
        "# renderer                      auto, gl or soft (used from the next start)\n"
        "# rumble                        yes or no (game controllers)\n";
    out += "music-volume = " + std::to_string(s.musicVolume) + "\n";
    out += "effects-volume = " + std::to_string(s.effectsVolume) + "\n";
    out += std::string("fullscreen = ") + yes(s.fullscreen) + "\n";
    // A scale of 0 is written as auto, the only form the reader accepts for it.
    out += "scale = " + (s.scale == 0 ? std::string("auto") : std::to_string(s.scale)) + "\n";
    out += "filter = " + std::string(nameOf(s.filter, kFilters)) + "\n";
    out += "renderer = " + std::string(nameOf(s.renderer, kRenderers)) + "\n";
    out += std::string("rumble = ") + yes(s.rumble) + "\n";
    return out;
}

}  // namespace tessary::platform
