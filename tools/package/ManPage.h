#pragma once
#include <string>
#include <string_view>

namespace tessary::package {

// The manual page (section 6, man macros) of the game. Its OPTIONS are the --help text itself,
// turned into man markup, so the two never differ.
std::string manPage(std::string_view usage, std::string_view version);

}  // namespace tessary::package
