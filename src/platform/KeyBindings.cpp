/*
 * Reads and writes the controls file, one "player N walk=KEY left=KEY right=KEY butt=KEY" line per
 * player. parseLine checks the player number, then takes the fields in any order, using nextField
 * to find where a value ends because key names may hold blanks or even be "=". applyControlsText
 * runs it over every line and collects one message per rejected line; loadControls starts from the
 * defaults, reads the file and warns about those messages. controlsText writes the same field
 * order back out.
 */
#include "platform/KeyBindings.h"
#include "platform/TextLines.h"

#include "base/Log.h"
#include "files/PlayerFile.h"
#include "platform/KeyCodes.h"

#include <charconv>
#include <cstdlib>

namespace tessary::platform {
namespace {

// The index of a name is its slot in a KeySet: walk 0, left 1, right 2, butt 3.
constexpr std::string_view FieldNames[4] = {"walk", "left", "right", "butt"};
constexpr std::size_t npos = std::string_view::npos;

std::string_view trim(std::string_view s) { return trimBlanks(s); }

bool blank(char c) { return c == ' ' || c == '\t'; }

// Where the next "NAME=" of a field starts at or after from, at the start or after a blank.
// Key names may hold blanks ("Keypad 8") and even be "=", so a value runs up to there.
std::size_t nextField(std::string_view s, std::size_t from) {
    std::size_t best = npos;
    for (const std::string_view name : FieldNames) {
        // Occurrences at or after best are skipped, since a nearer field start is already known;
        // for "walk== left=A" with from 5, "left" at 7 is preceded by a blank and followed by '=',
        // so the value "=" ends there.
        for (auto at = s.find(name, from); at != npos && at < best; at = s.find(name, at + 1)) {
            // The length check keeps the '=' test inside the string.
            if ((at == 0 || blank(s[at - 1])) && at + name.size() < s.size() &&
                s[at + name.size()] == '=') {
                best = at;
                break;
            }
        }
    }
    return best;
}

// Parses one "player N ..." line into b, or says why it cannot.
std::string parseLine(std::string_view line, Bindings& b) {
    constexpr std::string_view Usage = "expected 'player N walk=KEY left=KEY right=KEY butt=KEY'";
    // The line must start with "player" and a blank; "players 1" and a bare "player" are both
    // rejected.
    if (line.substr(0, 6) != "player" || line.size() < 7 || !blank(line[6]))
        return std::string(Usage);
    std::string_view rest = trim(line.substr(6));
    // With no blank after the number, find_first_of gives npos and min clamps it to the whole
    // rest.
    const auto numberEnd = std::min(rest.find_first_of(" \t"), rest.size());
    const std::string_view number = rest.substr(0, numberEnd);
    int player = -1;
    const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), player);
    // The ptr check rejects trailing text such as "1x" that from_chars would otherwise stop
    // before.
    if (ec != std::errc{} || ptr != number.data() + number.size())
        return std::string("'").append(number) + "' is not a player number; " + std::string(Usage);
    if (player < 0 || player > 3) return "player " + std::string(number) + " is not 0 to 3";
    rest = trim(rest.substr(numberEnd));

    KeySet keys{};
    while (!rest.empty()) {
        // The name is everything before the first '=', so "walk =Up" gives "walk " and is rejected
        // as an unknown field.
        const auto eq = rest.find('=');
        const std::string_view name = rest.substr(0, eq);
        int field = 0;
        while (field < 4 && FieldNames[field] != name) ++field;
        if (eq == npos || field == 4)
            return "'" + std::string(rest.substr(0, rest.find_first_of(" \t="))) +
                   "' is not one of walk=, left=, right=, butt=";
        // The value runs to the next field start or to the end of the line.
        const auto end = std::min(nextField(rest, eq + 1), rest.size());
        const std::string_view key = trim(rest.substr(eq + 1, end - eq - 1));
        // keys starts all zero and vkFromKeyName gives 0 for an unknown name, so a non-zero slot
        // means the field was already given.
        if (keys[field] != 0) return std::string(name) + "= is given twice";
        if (key.empty()) return "no key after " + std::string(name) + "=";
        keys[field] = vkFromKeyName(key);
        if (keys[field] == 0) return "unknown key name '" + std::string(key) + "'";
        rest = trim(rest.substr(end));
    }
    // Every field must be present; a missing one rejects the whole line.
    for (int field = 0; field < 4; ++field)
        if (keys[field] == 0) return std::string(FieldNames[field]) + "= is missing";
    // Only a fully valid line changes b, so a rejected line leaves that player as before, and a
    // later valid line for the same player replaces an earlier one.
    b[static_cast<std::size_t>(player)] = keys;
    return {};
}

}  // namespace

void applyControlsText(std::string_view text, std::string_view name, Bindings& b,
                       std::vector<std::string>& problems) {
    // Each message carries the name and line number, as in "controls.txt:3: no key after walk=;
    // line ignored".
    forEachTextLine(text, [&](std::string_view line, int lineNumber) {
        if (std::string problem = parseLine(line, b); !problem.empty())
            problems.push_back(std::string(name) + ":" + std::to_string(lineNumber) + ": " +
                               problem + "; line ignored");
    });
}

std::string controlsText(const Bindings& b) {
    std::string out =
        "# Tessary key bindings: one line per player (0 to 3), the key for each action:\n"
        "#   walk, turn left, turn right, headbutt.\n"
        "# Keys are SDL's key names, in any case: Up, W, Space, Return, Keypad 8, Right Shift ...\n"
        "# A line the game cannot read is named in a warning and ignored; delete this file to\n"
        "# go back to these defaults.\n";
    // One line per entry of b in player order, with the fields in the order parseLine accepts
    // them.
    for (std::size_t p = 0; p < b.size(); ++p) {
        out += "player " + std::to_string(p);
        for (std::size_t f = 0; f < 4; ++f)
            out.append(" ").append(FieldNames[f]).append("=").append(keyNameOfVk(b[p][f]));
        out += "\n";
    }
    return out;
}

std::string defaultControlsPath() {
    const std::string dir = configDirectory();
    // An empty folder gives an empty path instead of "/controls.txt".
    return dir.empty() ? dir : dir + "/controls.txt";
}

bool loadControls(const std::string& path, bool required, Bindings& b, std::string& error) {
    // Reset first, so a failed read returns with the defaults and a read file overrides only the
    // players it names.
    b = DefaultBindings;
    std::string text;
    switch (readPlayerFile(path, text, error)) {
        case PlayerFileRead::Missing:
            // A missing file counts as success unless the caller requires it.
            if (!required) return true;
            error = path + ": cannot open the controls file";
            return false;
        case PlayerFileRead::Failed:
            return false;
        case PlayerFileRead::Read:
            break;
    }
    std::vector<std::string> problems;
    applyControlsText(text, path, b, problems);
    // Rejected lines are only warned about; the load still succeeds.
    warnProblems(problems, path);
    return true;
}

bool writeDefaultControls(const std::string& path, std::string& error) {
    return writeControls(path, DefaultBindings, error);
}

bool writeControls(const std::string& path, const Bindings& b, std::string& error) {
    if (writePlayerFile(path, controlsText(b), error)) return true;
    // The suffix is appended to the message writePlayerFile left in error.
    error += " (the controls file)";
    return false;
}

}  // namespace tessary::platform
