#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/Stream.h"

namespace tessary {

// Entry and sound names are looked up with A-Z lowered to a-z; every other byte stays as it is.
std::string lowerName(std::string_view name);

// A read-only ZIP archive: stored entries are read in place, deflated ones inflated whole when
// opened. Entries are read with positioned reads of the archive's stream, so a sound worker may
// read a stored entry while the main thread opens another entry of the same archive.
class Archive {
public:
    // Names of entries and names asked for are at most this long; longer ones never match.
    static constexpr std::size_t MaxNameLength = 127;
    // Entries that inflate to more than this are refused.
    static constexpr std::uint32_t MaxEntrySize = 256u << 20;

    Archive() = default;
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    // openFile(name), then openArchive. False when the file is missing or not a usable archive.
    bool openArchiveFile(std::string_view name);
    // Reads the directory of the stream, which the archive keeps. label names the archive in
    // warnings. False (with one warning) for a damaged archive, false for a null stream.
    bool openArchive(StreamPtr stream, std::string_view label = "archive");
    // The entry, or null when the archive does not hold it or it is damaged (one warning).
    StreamPtr openEntry(std::string_view name) const;

    std::size_t entryCount() const { return directory_.size(); }
    const std::string& label() const { return label_; }

private:
    std::int64_t findEndRecord() const;
    StreamPtr inflateEntry(std::string_view name, std::int64_t base, std::uint32_t packed,
                           std::uint32_t unpacked) const;
    void warnEntry(std::string_view name, std::string_view reason) const;

    // What the central directory says of an entry.
    struct Entry {
        std::uint32_t header = 0;    // offset of the local header
        std::uint32_t packed = 0;    // sizes, used when the local header defers them to a
        std::uint32_t unpacked = 0;  // data descriptor after the data
        std::uint16_t flags = 0;
    };

    StreamPtr stream_;
    std::map<std::string, Entry, std::less<>> directory_;
    std::string label_;
};

// Registers an archive read from a file (found like any file, through openFile). Returns whether
// it was registered; a missing file is not reported here, a damaged one gives one warning.
bool registerArchiveFile(std::string_view name);
// The same for an archive already open as a stream (e.g. one loaded into memory); the archive
// takes the stream either way.
bool registerArchiveStream(StreamPtr stream, std::string_view label = "archive");

// The registered archives, in registration order. They live until the process ends.
const std::vector<std::unique_ptr<Archive>>& archiveList();
// Forgets every archive (tests only; streams opened from them must be released first).
void resetArchives();

}  // namespace tessary
