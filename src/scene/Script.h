#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

namespace tessary {

class SceneHost;

// The scene script: sections headed "[ name ]" (white space before the ']' is required),
// each running to the next '[' or the end of the text, holding the commands "CreateObject",
// "ResetObject", "PlayStream", "PlayStreamLoop" and "StopStream"; a word starting with "//"
// comments out the rest of its line.

// The body of the first section called name, or nothing. Time is linear in the text's size;
// examined, when given, receives how many characters were looked at.
std::optional<std::string_view> findSection(std::string_view text, std::string_view name,
                                            std::size_t* examined = nullptr);

// Runs the commands of one section body. file names the script in warnings.
void runSectionBody(SceneHost& app, std::string_view body, std::string_view file);

// Reads the script file anew and runs the named section; false when the file cannot be opened
// or has no such section.
bool runScript(SceneHost& app, std::string_view file, std::string_view section);

}  // namespace tessary
