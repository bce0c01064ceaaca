#pragma once
#include <string_view>

namespace tessary {

// One line on standard error: "tessary: warning: <text>".
void warn(std::string_view text);

// A damaged or missing resource: "tessary: warning: <file>: <reason>", printed once per
// file name for the whole run so a resource asked for every frame does not flood the log.
void warnFile(std::string_view file, std::string_view reason);

// An output the user asked for (screenshot, recording) failed: one line "tessary: <text>",
// and the run ends with exit status 1 however it went otherwise.
void fail(std::string_view text);
bool runFailed();

// Clears the record of files already warned about (tests).
void resetFileWarnings();

// How many warnings were printed so far (tests check that clean data prints none).
int warningCount();

}  // namespace tessary
