/*
 * Implements the stream layers. Stream keeps the position, clamps reads to the size and hands the
 * rest to readRaw and seekRaw. BufferedStream serves readRaw from a one-block cache filled through
 * readAt. FileStream, MemoryStream and EntryStream implement readAt over a file handle, bytes in
 * memory, or a window of a parent stream. openFile looks for a loose file under the data directory
 * first, then in each registered archive in turn.
 */
#include "files/Stream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/Log.h"
#include "files/Archive.h"
#include "files/SystemFile.h"

namespace tessary {

std::int32_t Stream::readClamped(void* buffer, std::int32_t count) {
    // Computed in 64 bits because a seek can leave position_ outside [0, size]; for size 100 at
    // position 120 this returns -20, and at exactly the end it returns 0.
    const std::int64_t left = std::int64_t{size_} - position_;
    const std::int64_t n = std::min<std::int64_t>(count, left);
    if (n <= 0) return static_cast<std::int32_t>(std::max<std::int64_t>(n, INT32_MIN));
    // A position before the start, left by a seek, reads nothing.
    if (position_ < 0) return 0;  // nothing lies before the start
    const std::int32_t got = readRaw(buffer, static_cast<std::int32_t>(n));
    // A failed or empty raw read leaves the position where it was.
    if (got <= 0) return 0;
    position_ += got;
    return got;
}

void Stream::seek(int origin, std::int32_t offset) {
    std::int64_t target = offset;
    if (origin == SeekCurrent)
        target += position_;
    else if (origin == SeekEnd)
        target += size_;
    // Clamping keeps SeekEnd plus a large offset from wrapping; positions outside [0, size] are
    // allowed, and readClamped deals with them.
    target = std::clamp<std::int64_t>(target, INT32_MIN, INT32_MAX);
    if (target == position_) return;
    position_ = static_cast<std::int32_t>(target);
    seekRaw(position_);
}

int Stream::readByte() {
    std::uint8_t byte = 0;
    const std::int32_t n = read(&byte, 1);
    if (n < 0) return -1;
    // The result is the byte (0 to 255), 0 at the end just as for a zero byte, and -1 when read
    // returns a negative count.
    return n == 0 ? 0 : byte;
}

void releaseStream(Stream* stream) { delete stream; }

void releaseStream(StreamPtr& stream) { stream.reset(); }

// position_ is not moved here; readClamped adds the returned count.
std::int32_t BufferedStream::readRaw(void* buffer, std::int32_t count) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t at = position_;
    std::int32_t done = 0;
    while (done < count) {
        const std::int64_t inBuffer = at - bufferStart_;
        // On a cache hit the bytes are copied and the loop goes on, because a read may run past
        // the end of the cached block.
        if (inBuffer >= 0 && inBuffer < bufferLength_) {
            const auto n = static_cast<std::int32_t>(
                std::min<std::int64_t>(count - done, bufferLength_ - inBuffer));
            std::memcpy(out + done, buffer_.get() + inBuffer, static_cast<std::size_t>(n));
            done += n;
            at += n;
            continue;
        }
        // A remainder of at least Capacity bytes goes straight to readAt and is not cached.
        if (count - done >= Capacity) {  // large reads bypass the buffer
            const std::int32_t n = readAt(at, out + done, count - done);
            if (n > 0) done += n;
            break;
        }
        if (!buffer_) buffer_ = std::make_unique<std::uint8_t[]>(Capacity);
        const std::int32_t n = readAt(at, buffer_.get(), Capacity);
        // A failed refill empties the cache, so stale bytes are never served.
        if (n <= 0) {
            bufferLength_ = 0;
            break;
        }
        bufferStart_ = at;
        bufferLength_ = n;
    }
    // -1 when nothing was read, which readClamped turns into 0.
    return done > 0 ? done : -1;
}

FileStream::FileStream(FileHandle handle, std::int32_t size)
    : BufferedStream(size), handle_(handle) {}

// The stream owns the handle and closes it when destroyed.
FileStream::~FileStream() { closeFile(handle_); }

std::int32_t FileStream::readAt(std::int64_t offset, void* buffer, std::int32_t count) const {
    if (offset < 0 || offset >= size_ || count <= 0) return 0;
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(count, size_ - offset));
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        // readFileAt may return fewer bytes than asked, so the loop continues; an error after a
        // partial read still returns the bytes already read.
        const std::int64_t got = readFileAt(handle_, offset + done, out + done, n - done);
        if (got < 0) return done > 0 ? static_cast<std::int32_t>(done) : -1;
        // Zero means the file ends before the size recorded at open; whatever was read is
        // returned.
        if (got == 0) break;  // the file shrank under us
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int32_t>(done);
}

// The size is capped at INT32_MAX, the largest position a Stream holds.
MemoryStream::MemoryStream(std::vector<std::uint8_t> bytes)
    : Stream(static_cast<std::int32_t>(std::min<std::size_t>(bytes.size(), INT32_MAX))),
      owned_(std::move(bytes)),
      data_(owned_.data()),
      owns_(true) {}

// The bytes are not copied, so they must outlive the stream; a negative size becomes 0.
MemoryStream::MemoryStream(const void* data, std::int32_t size)
    : Stream(std::max(size, 0)), data_(static_cast<const std::uint8_t*>(data)), owns_(false) {}

std::int32_t MemoryStream::readAt(std::int64_t offset, void* buffer, std::int32_t count) const {
    if (offset < 0 || offset >= size_ || count <= 0) return 0;
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(count, size_ - offset));
    std::memcpy(buffer, data_ + offset, static_cast<std::size_t>(n));
    return n;
}

// Relies on count and position_ already lying inside the bytes, as readClamped ensures.
std::int32_t MemoryStream::readRaw(void* buffer, std::int32_t count) {
    std::memcpy(buffer, data_ + position_, static_cast<std::size_t>(count));
    return count;
}

EntryStream::EntryStream(const Stream* parent, std::int64_t base, std::int32_t size)
    : BufferedStream(size), parent_(parent), base_(base) {}

// Offsets are relative to base_, and count is cut at the entry's size, so a read never runs into
// the bytes after the entry; the parent read is positioned and does not move the parent's own
// position.
std::int32_t EntryStream::readAt(std::int64_t offset, void* buffer, std::int32_t count) const {
    if (offset < 0 || offset >= size_ || count <= 0) return 0;
    const auto n = static_cast<std::int32_t>(std::min<std::int64_t>(count, size_ - offset));
    return parent_->readAt(base_ + offset, buffer, n);
}

namespace {
std::string& dataDirectoryStore() {
    static std::string path;
    return path;
}

std::string resolveLoose(std::string_view name) {
    const std::string& dir = dataDirectory();
    // With no data directory set, or an absolute name, the name is used as it is.
    if (dir.empty() || isAbsolutePath(name)) return std::string(name);
    std::string path = dir;
    // "data" and "a.txt" give "data/a.txt"; "data/" gets no second slash.
    if (!path.ends_with('/')) path += '/';
    path += name;
    return path;
}

// The loose file, or null when there is none we can read.
StreamPtr openLoose(std::string_view name) {
    if (name.empty()) return nullptr;
    const std::string path = resolveLoose(name);
    FileHandle handle = 0;
    std::int64_t size = 0;
    std::string reason;
    switch (openForReading(path, handle, size, reason)) {
        case OpenStatus::Missing:  // looked for in the archives without a word
            return nullptr;
        case OpenStatus::Unreadable:  // a file that is there but cannot be read says why
            warnFile(path, "cannot be read (" + reason + ")");
            return nullptr;
        case OpenStatus::Opened:
            break;
    }
    // No FileStream takes the handle here, so it must be closed before returning.
    if (size > INT32_MAX) {
        closeFile(handle);
        warnFile(path, "larger than 2 GiB, ignored");
        return nullptr;
    }
    return std::make_unique<FileStream>(handle, static_cast<std::int32_t>(size));
}
}  // namespace

bool looseFileExists(std::string_view name) {
    return !name.empty() && pathExists(resolveLoose(name));
}

void setDataDirectory(std::string path) { dataDirectoryStore() = std::move(path); }

const std::string& dataDirectory() { return dataDirectoryStore(); }

StreamPtr openFile(std::string_view name) {
    // A loose file wins over archive entries, and among archives the first registered one holding
    // the name wins.
    if (StreamPtr loose = openLoose(name)) return loose;
    for (const auto& archive : archiveList()) {
        if (StreamPtr entry = archive->openEntry(name)) return entry;
    }
    return nullptr;
}

std::unique_ptr<MemoryStream> loadFileToMemory(std::string_view name) {
    StreamPtr source = openFile(name);
    if (!source) return nullptr;
    // An empty file gives an empty vector; the read of 0 bytes matches its size of 0, so an empty
    // MemoryStream is returned.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(source->size()));
    if (source->read(bytes.data(), source->size()) != source->size()) {
        warnFile(name, "could not be read whole");
        return nullptr;
    }
    return std::make_unique<MemoryStream>(std::move(bytes));
}

}  // namespace tessary
