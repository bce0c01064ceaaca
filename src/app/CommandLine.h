#pragma once
#include "app/Options.h"

#include <string>

namespace tessary {

enum class CommandLineResult { Run, Help, Version, Error };

// Reads the options; on Error, error holds one line saying what is wrong.
CommandLineResult parseCommandLine(int argc, const char* const* argv, Options& options,
                                   std::string& error);

// The text of --help.
const char* usageText();

}  // namespace tessary
