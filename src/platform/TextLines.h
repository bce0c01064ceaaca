#pragma once
#include <string_view>

namespace tessary::platform {

// The text without its leading and trailing blanks (spaces, tabs, carriage returns).
inline std::string_view trimBlanks(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Calls f(line, number) for each line of a player's text file (settings, controls), trimmed,
// skipping blank lines and # comments; numbers count from 1 over every line.
template <class F>
void forEachTextLine(std::string_view text, F&& f) {
    int number = 0;
    while (!text.empty()) {
        ++number;
        const auto end = text.find('\n');
        const std::string_view line = trimBlanks(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.front() != '#') f(line, number);
    }
}

}  // namespace tessary::platform
