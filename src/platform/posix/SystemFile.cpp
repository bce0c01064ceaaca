// Files on POSIX systems (Linux, the browser's emulated file system).
#include "files/SystemFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessary {

// ENOENT, ENOTDIR and ENAMETOOLONG count as Missing and leave reason untouched; any other open
// error is Unreadable with the system's text.
OpenStatus openForReading(const std::string& path, FileHandle& handle, std::int64_t& size,
                          std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG)
            return OpenStatus::Missing;
        reason = std::strerror(errno);
        return OpenStatus::Unreadable;
    }
    struct stat info {};
    // Directories, devices and pipes are refused. The descriptor is closed first, and handle and
    // size are written only when Opened is returned.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason = "not a regular file";
        return OpenStatus::Unreadable;
    }
    handle = fd;
    size = info.st_size;
    return OpenStatus::Opened;
}

// pread reads at an explicit offset without moving the descriptor's position. It returns the byte
// count (0 at end of file, and short reads as they come) or -1; only EINTR is retried.
std::int64_t readFileAt(FileHandle handle, std::int64_t offset, void* buffer, std::size_t count) {
    for (;;) {
        const ssize_t got =
            ::pread(static_cast<int>(handle), buffer, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        return got;
    }
}

void closeFile(FileHandle handle) { ::close(static_cast<int>(handle)); }

bool pathExists(const std::string& path) {
    struct stat info {};
    // Returns true for any kind of entry, directories included.
    return ::stat(path.c_str(), &info) == 0;
}

std::FILE* openStdioFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

bool isAbsolutePath(std::string_view path) { return path.starts_with('/'); }

int processId() { return static_cast<int>(::getpid()); }

}  // namespace tessary
