#pragma once
#include "app/Options.h"

#include <span>
#include <string>
#include <string_view>

namespace tessary {

enum class CommandLineResult { Run, Help, Version, Error };

// One option of the command line. The table of them (commandLineOptions) is the parser, the
// option lines of --help and the OPTIONS of the manual page at once.
struct CommandLineOption {
    std::string_view name = {};  // as typed: "--data"
    // The value's name in --help ("DIR"); empty for an option that takes no value.
    std::string_view value = {};
    // The description in --help, its lines separated by '\n'.
    std::string_view help = {};
    // Stores the value (empty for an option without one) in the options; false refuses it.
    bool (*apply)(std::string_view value, Options& options) = nullptr;
    // What a refused value is not, for the error line: "a directory".
    std::string_view expects = {};
    // Help and Version stop reading at the option and say so instead of running.
    CommandLineResult result = CommandLineResult::Run;
    // The left column of --help when it is not the name and the value.
    std::string_view label = {};
    // False for an option --help names elsewhere or not at all (an alias).
    bool listed = true;
};

// Every option, in the order --help lists them.
std::span<const CommandLineOption> commandLineOptions();

// Reads the options; on Error, error holds one line saying what is wrong.
CommandLineResult parseCommandLine(int argc, const char* const* argv, Options& options,
                                   std::string& error);

// The text of --help: the options of the table, then the keys and the controllers.
std::string usageText();

}  // namespace tessary
