#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

// The operating system's files, named by UTF-8 paths. One implementation per system:
// src/platform/posix (Linux, the browser) and src/platform/windows.
namespace tessary {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using FileHandle = std::intptr_t;

enum class OpenStatus {
    Opened,
    Missing,     // nothing of that name (not worth a message)
    Unreadable,  // there but not readable as a regular file; reason says why
};

// Opens a regular file for reading, not inherited by child processes.
OpenStatus openForReading(const std::string& path, FileHandle& handle, std::int64_t& size,
                          std::string& reason);

// Reads up to count bytes at offset without moving a shared file position, so several streams
// and threads read one file at once: the number read, 0 at the end, -1 on an error.
std::int64_t readFileAt(FileHandle handle, std::int64_t offset, void* buffer, std::size_t count);

void closeFile(FileHandle handle);

// Whether anything (file or folder) has that name.
bool pathExists(const std::string& path);

// std::fopen for a UTF-8 path; always give a binary mode ("rb", "wb").
std::FILE* openStdioFile(const std::string& path, const char* mode);

// Whether path names a place on its own rather than one relative to the current folder
// ("/x"; on Windows also a drive's "C:/x" or "C:\x").
bool isAbsolutePath(std::string_view path);

// A path of the file system from a UTF-8 name and back: std::filesystem reads narrow strings
// in the system's code page, which on Windows is not UTF-8.
inline std::filesystem::path pathOf(std::string_view utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}
inline std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// This process's identifier (unique names for temporary files).
int processId();

}  // namespace tessary
