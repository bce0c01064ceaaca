#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace modeltest {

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

}  // namespace modeltest
