/*
 * True for "pad" and one or more digits, like "pad2"; "pad" alone is not.
 */
#include "platform/VirtualPads.h"

namespace tessary::platform {

bool isPadWord(std::string_view word) {
    return word.size() > 3 && word.substr(0, 3) == "pad" &&
           word.find_first_not_of("0123456789", 3) == std::string_view::npos;
}

}  // namespace tessary::platform
