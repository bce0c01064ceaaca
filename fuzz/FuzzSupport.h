#pragma once
// Shared by the fuzz targets: a private data directory for inputs read as loose files, and the
// check that a refused input was reported.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Log.h"
#include "files/Stream.h"

namespace tessary::fuzz {

// A fresh directory made once per process and used as the data directory.
inline const std::string& dataDir() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/tessary-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        setDataDirectory(made);
        return std::string(made);
    }();
    return dir;
}

// Writes bytes as a loose file of the data directory; returns its full path.
inline std::string writeFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
    const std::string path = dataDir() + "/" + std::string(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

inline std::string writeFile(std::string_view name, std::string_view text) {
    return writeFile(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// A resource that was refused must have said so: call before reading, then check afterwards.
class WarningWatch {
public:
    WarningWatch() { resetFileWarnings(); }  // also zeroes the count
    bool warned() const { return warningCount() > 0; }
    void requireWarning(const char* what) const {
        if (!warned()) {
            std::fprintf(stderr, "fuzz: %s refused without a warning\n", what);
            std::abort();
        }
    }
};

}  // namespace tessary::fuzz
