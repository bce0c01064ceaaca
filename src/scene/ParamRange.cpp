/*
 * Reads one numeric parameter and keeps it within a range, with an int and a float version that
 * share one template. The word after the key is parsed in full as a double, then checked against
 * the bounds. Any problem is reported as a warning, and the function still returns true because
 * the key was present.
 */
#include "scene/ParamRange.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "files/Scanner.h"

namespace tessary {
namespace {

// The number the word spells whole, or nothing (NaN) when it is not one.
double numberOf(const char* word) {
    char* end = nullptr;
    const double v = std::strtod(word, &end);
    // The whole word must be used up: "12x" and "" both give NaN.
    return end != word && *end == '\0' ? v : std::nan("");
}

std::string shown(double v) {
    char text[32];
    // %g prints 5999 as "5999" and 0.1 as "0.1", which keeps the warnings short.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

template <class T>
bool readInRange(std::string_view params, std::string_view object, std::string_view key, T& value,
                 T lo, T hi) {
    char word[64] = {};
    if (!readParam(params, key, "%s", word)) return false;
    const double v = numberOf(word);
    const auto complain = [&](std::string_view why) {
        warn(std::string(object) + ": " + std::string(key) + " '" + word + "' " + std::string(why) +
             "; using " + shown(double(value)));
    };
    if (std::isnan(v)) {
        complain("is not a number");
    } else if (!(v >= double(lo) && v <= double(hi))) {
        value = v < double(lo) ? lo : hi;
        complain("is not " + shown(double(lo)) + " to " + shown(double(hi)));
    } else {
        // For int, the conversion truncates toward zero, so "2.7" gives 2.
        value = T(v);
    }
    return true;
}

}  // namespace

bool readNumberInRange(std::string_view params, std::string_view object, std::string_view key,
                       float& value, float lo, float hi) {
    return readInRange(params, object, key, value, lo, hi);
}

bool readNumberInRange(std::string_view params, std::string_view object, std::string_view key,
                       int& value, int lo, int hi) {
    return readInRange(params, object, key, value, lo, hi);
}

}  // namespace tessary
