#pragma once
#include <string_view>

namespace tessary {

// File names that come from data (the script, model descriptions, ASE scenes, object
// parameters) name files of the data folder and the archives only: true unless the name is
// absolute (a leading '/' or '\') or has a ".." component (between '/' or '\' separators).
bool staysInDataFolder(std::string_view name);

// staysInDataFolder, or false after one warning naming the file.
bool acceptDataName(std::string_view name);

}  // namespace tessary
