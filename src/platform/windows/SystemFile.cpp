// Files on Windows: UTF-8 names turned into the system's UTF-16 ones, reads at an offset
// through ReadFile's OVERLAPPED position.
#include "files/SystemFile.h"

#include <windows.h>

#include <cwchar>

#include "platform/windows/Utf16.h"

namespace tessary {

// The file is opened shared for reading, writing and deleting, so other processes may still change
// or remove it. Only on Opened are handle and size set, and the handle must then go to closeFile;
// Missing leaves reason untouched.
OpenStatus openForReading(const std::string& path, FileHandle& handle, std::int64_t& size,
                          std::string& reason) {
    const HANDLE file = CreateFileW(utf16(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_INVALID_NAME || error == ERROR_FILENAME_EXCED_RANGE)
            return OpenStatus::Missing;
        // A folder cannot be opened as a file.
        const DWORD attributes = GetFileAttributesW(utf16(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            reason = "not a regular file";
        else
            reason = systemErrorText(error);
        return OpenStatus::Unreadable;
    }
    LARGE_INTEGER length{};
    // A pipe, console or device passes CreateFileW but is not FILE_TYPE_DISK and has no meaningful
    // size; its handle is closed first so that nothing leaks.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &length)) {
        CloseHandle(file);
        reason = "not a regular file";
        return OpenStatus::Unreadable;
    }
    handle = reinterpret_cast<FileHandle>(file);
    size = length.QuadPart;
    return OpenStatus::Opened;
}

std::int64_t readFileAt(FileHandle handle, std::int64_t offset, void* buffer, std::size_t count) {
    OVERLAPPED at{};
    // The 64-bit offset is split into two DWORDs: offset 0x100000010 gives Offset 0x10 and
    // OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset & 0xffffffff);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    // One call reads at most 1 GiB so the count fits a DWORD; a larger request comes back short
    // and the caller must read again. Reading past the end returns 0, and any other failure
    // returns -1.
    const DWORD asked = count > 0x40000000 ? 0x40000000 : static_cast<DWORD>(count);
    if (!ReadFile(reinterpret_cast<HANDLE>(handle), buffer, asked, &got, &at))
        return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return got;
}

void closeFile(FileHandle handle) { CloseHandle(reinterpret_cast<HANDLE>(handle)); }

bool pathExists(const std::string& path) {
    return GetFileAttributesW(utf16(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::FILE* openStdioFile(const std::string& path, const char* mode) {
    return _wfopen(utf16(path).c_str(), utf16(mode).c_str());
}

// A leading slash or backslash counts as absolute, including \\server paths; so does a drive with
// a separator, such as "C:\x". A drive-relative "C:x" does not, and the first character is not
// checked for being a letter.
bool isAbsolutePath(std::string_view path) {
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    if (!path.empty() && separator(path[0])) return true;
    return path.size() >= 3 && path[1] == ':' && separator(path[2]);
}

int processId() { return static_cast<int>(GetCurrentProcessId()); }

}  // namespace tessary
