#pragma once
#include <string_view>

namespace tessary {

// Reads the number after `key` in an object's parameter text and keeps it within [lo, hi].
// Without the key, value stays as it was and the result is false. A word that is not a number
// keeps value as it was, and one outside the range is brought to the nearer bound; either
// gives one warning naming the object, the key and the value used.
bool readNumberInRange(std::string_view params, std::string_view object, std::string_view key,
                       float& value, float lo, float hi);
bool readNumberInRange(std::string_view params, std::string_view object, std::string_view key,
                       int& value, int lo, int hi);

}  // namespace tessary
