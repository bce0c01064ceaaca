#pragma once
#include <span>
#include <string>
#include <string_view>

#include "app/CommandLine.h"

namespace tessary::package {

// The manual page (section 6, man macros) of the game. Its OPTIONS come from the table of
// options that also gives --help, so the two never differ.
std::string manPage(std::span<const CommandLineOption> table, std::string_view version);

}  // namespace tessary::package
