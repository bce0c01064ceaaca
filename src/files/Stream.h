#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/SystemFile.h"

namespace tessary {

// Origins of Stream::seek. Any value other than SeekCurrent and SeekEnd counts from the start.
inline constexpr int SeekStart = 0;
inline constexpr int SeekCurrent = 1;
inline constexpr int SeekEnd = 2;

// A read-only byte source with a size and a read position. Every data file of the game is read
// through one: a loose file, an archive entry read in place, or bytes in memory.
class Stream {
public:
    virtual ~Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    std::int32_t size() const { return size_; }
    std::int32_t position() const { return position_; }

    // Reads min(count, size - position) bytes and advances the position by what was read.
    // Returns the bytes read, 0 at the end, or the negative distance size - position when the
    // position lies beyond the end. A failed read of the source reads nothing, returns 0 and
    // leaves the position where it was.
    std::int32_t read(void* buffer, std::int32_t count) {
        // The common case first, inline: a word scanner reads a byte at a time.
        if (count > 0 && position_ >= 0 && count <= size_ - position_) {
            const std::int32_t got = readRaw(buffer, count);
            if (got <= 0) return 0;
            position_ += got;
            return got;
        }
        return readClamped(buffer, count);
    }

    // origin SeekCurrent: position + offset; SeekEnd: size + offset; otherwise offset.
    // No bounds check: a position before the start reads nothing, one past the end reads the
    // negative distance. Seeking to the current position does not touch the source.
    void seek(int origin, std::int32_t offset);

    // The next byte (0 to 255); 0 when nothing is left; -1 when the position is past the end.
    int readByte();

    // Reads up to count bytes at an absolute offset without moving the position (clamped to the
    // stream). Returns the bytes read, 0 at or past the end, -1 when the source fails. Safe to
    // call from several threads at once: archives read their entries through it.
    virtual std::int32_t readAt(std::int64_t offset, void* buffer, std::int32_t count) const = 0;

protected:
    explicit Stream(std::int32_t size) : size_(size) {}
    // read at the edges: nothing asked, the end, past the end, before the start, short counts.
    std::int32_t readClamped(void* buffer, std::int32_t count);

    // Reads count bytes (already clamped by read) at the current position; -1 on failure.
    virtual std::int32_t readRaw(void* buffer, std::int32_t count) = 0;
    // Moves the source's own cursor, if it has one; called only when the position changes.
    virtual void seekRaw(std::int32_t /*newPosition*/) {}

    std::int32_t size_ = 0;
    std::int32_t position_ = 0;
};

using StreamPtr = std::unique_ptr<Stream>;

// Destroys a stream (null is allowed).
void releaseStream(Stream* stream);
void releaseStream(StreamPtr& stream);

// A stream whose reads go through a private read-ahead buffer, so that scanning a file a byte at
// a time costs a copy, not a system call. The buffer belongs to the stream and its thread.
class BufferedStream : public Stream {
protected:
    explicit BufferedStream(std::int32_t size) : Stream(size) {}
    std::int32_t readRaw(void* buffer, std::int32_t count) override;

private:
    static constexpr std::int32_t Capacity = 32768;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::int64_t bufferStart_ = 0;
    std::int32_t bufferLength_ = 0;
};

// A loose file, read with positioned reads, so the file offset is never shared state.
class FileStream : public BufferedStream {
public:
    // Takes ownership of the open file.
    FileStream(FileHandle handle, std::int32_t size);
    ~FileStream() override;
    std::int32_t readAt(std::int64_t offset, void* buffer, std::int32_t count) const override;

private:
    FileHandle handle_;
};

// Bytes in memory, owned (freed with the stream) or borrowed (must outlive the stream).
class MemoryStream : public Stream {
public:
    explicit MemoryStream(std::vector<std::uint8_t> bytes);
    MemoryStream(const void* data, std::int32_t size);
    std::int32_t readAt(std::int64_t offset, void* buffer, std::int32_t count) const override;

    const std::uint8_t* data() const { return data_; }
    bool ownsData() const { return owns_; }

protected:
    std::int32_t readRaw(void* buffer, std::int32_t count) override;

private:
    std::vector<std::uint8_t> owned_;
    const std::uint8_t* data_;
    bool owns_;
};

// A stored archive entry read in place: a window [base, base + size) of the archive's stream.
// The parent belongs to the archive, which outlives every entry opened from it.
class EntryStream : public BufferedStream {
public:
    EntryStream(const Stream* parent, std::int64_t base, std::int32_t size);
    std::int32_t readAt(std::int64_t offset, void* buffer, std::int32_t count) const override;

private:
    const Stream* parent_;
    std::int64_t base_;
};

// Where loose files are found. Relative names resolve against it; absolute names stay as
// they are. Empty (the default) means the current directory.
void setDataDirectory(std::string path);
const std::string& dataDirectory();

// True when the data directory holds something under the name, readable or not.
bool looseFileExists(std::string_view name);

// A loose file from the data directory, else the first registered archive that holds the name
// (archives in registration order). Null when neither has it. A loose file that is there but
// cannot be read (permission, a directory) gives one warning saying why. Call from the main
// thread.
StreamPtr openFile(std::string_view name);

// openFile, then the whole stream copied into memory. Null when the file is missing or cannot
// be read whole.
std::unique_ptr<MemoryStream> loadFileToMemory(std::string_view name);

}  // namespace tessary
