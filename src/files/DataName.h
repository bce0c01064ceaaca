#pragma once
#include <string_view>

namespace tessary {

// File names that come from data (the script, model descriptions, ASE scenes, object
// parameters) name files of the data folder and the archives only: true unless the name is
// absolute (a leading '/' or '\') or has a ".." component (between '/' or '\' separators).
bool staysInDataFolder(std::string_view name);

// staysInDataFolder, or false after one warning naming the file.
bool acceptDataName(std::string_view name);

// True when the text after the last '.' of name begins with letters (lower case), an
// upper-case letter of the name matching its lower-case form. A longer extension that starts
// with the letters matches ("jpgz" for "jpg"); a shorter one, or a name without '.', does not.
bool hasExtension(std::string_view name, std::string_view letters);

}  // namespace tessary
