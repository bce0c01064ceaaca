#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "files/Stream.h"

namespace tessary::test {

// A file written by the test into the temporary directory and removed afterwards.
struct TempFile {
    std::string path;
    TempFile(const std::string& name, const std::string& text) : path(::testing::TempDir() + name) {
        std::ofstream(path, std::ios::binary) << text;
    }
    ~TempFile() { std::remove(path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
};

// The data folder for the life of the object (relative names resolve against it).
struct DataFolder {
    explicit DataFolder(const std::string& path) { setDataDirectory(path); }
    ~DataFolder() { setDataDirectory(""); }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
};

}  // namespace tessary::test
