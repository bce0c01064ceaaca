/*
 * Reads ZIP archives through a random-access stream. openArchive finds the
 * end-of-central-directory record, reads the central directory once, and keeps each entry's local
 * header offset, sizes and flags under its lower-cased name. openEntry later looks a name up,
 * reads that entry's local header and returns a stream for stored or deflated data. Opened
 * archives live in a function-local static list that the register functions append to and
 * resetArchives empties. Problems go through warnFile, so each archive or entry label warns only
 * once.
 */
#include "files/Archive.h"

#include <algorithm>
#include <array>

#include "base/Log.h"

namespace tessary {
namespace {

// These read little-endian fields, the byte order ZIP uses. The top byte is widened before its
// shift so bit 31 never lands in the sign of an int.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t u32(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The ZIP end-of-central-directory signature, and the fixed sizes of a central directory entry and
// a local header before their variable-length parts.
constexpr std::uint32_t EndSignature = 0x06054B50;
constexpr std::int64_t DirectoryEntrySize = 46;
constexpr std::int64_t LocalHeaderSize = 30;
// General purpose flags: the entry is encrypted; its sizes follow the data (the local header
// holds zeros, the central directory the real sizes).
constexpr std::uint16_t FlagEncrypted = 0x0001;
constexpr std::uint16_t FlagDataDescriptor = 0x0008;

std::vector<std::unique_ptr<Archive>>& archives() {
    static std::vector<std::unique_ptr<Archive>> list;
    return list;
}

// An archive that failed to open is destroyed here along with its stream, and nothing is added to
// the list.
bool registerArchive(std::unique_ptr<Archive> archive, bool opened) {
    if (!opened) return false;
    archives().push_back(std::move(archive));
    return true;
}

}  // namespace

// Only ASCII A to Z change, so names match regardless of letter case while all other bytes must
// match exactly.
std::string lowerName(std::string_view name) {
    std::string lowered(name);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

bool Archive::openArchiveFile(std::string_view name) {
    StreamPtr stream = openFile(name);
    if (!stream) return false;
    return openArchive(std::move(stream), name);
}

// The last end-record signature that leaves room for the record's fields, searched from the end
// of the archive backwards (a comment may follow the record). Windows overlap by three bytes so
// a signature across a window edge is still found.
std::int64_t Archive::findEndRecord() const {
    constexpr std::int64_t Window = 65536;
    std::vector<std::uint8_t> window(Window);
    // Ending the first window 18 bytes before the end means a signature found at the window's last
    // four bytes still has the full 22-byte record behind it.
    std::int64_t end = std::int64_t{stream_->size()} - 18;
    while (end >= 4) {
        const std::int64_t start = std::max<std::int64_t>(0, end - Window);
        const auto length = static_cast<std::int32_t>(end - start);
        if (stream_->readAt(start, window.data(), length) != length) return -1;
        for (std::int32_t i = length - 4; i >= 0; --i) {
            if (u32(window.data() + i) == EndSignature) return start + i;
        }
        if (start == 0) break;
        // Overlapping by three bytes resumes the scan at the signature position just below this
        // window's first, so each position is tested exactly once.
        end = start + 3;
    }
    return -1;
}

bool Archive::openArchive(StreamPtr stream, std::string_view label) {
    if (!stream) return false;
    stream_ = std::move(stream);
    label_ = label;
    directory_.clear();
    const std::int64_t archiveSize = stream_->size();

    const std::int64_t record = findEndRecord();
    if (record < 0) {
        warnFile(label_, "not a ZIP archive or truncated (no end of central directory record)");
        return false;
    }
    std::array<std::uint8_t, 20> fields{};
    if (stream_->readAt(record, fields.data(), 20) != 20) {
        warnFile(label_, "could not be read");
        return false;
    }
    // Offsets 12 and 16 of the record hold the central directory's size and offset. Both are
    // 32-bit, so their sum cannot overflow the 64-bit check.
    const std::int64_t directorySize = u32(&fields[12]);
    const std::int64_t directoryOffset = u32(&fields[16]);
    if (directoryOffset + directorySize > archiveSize) {
        warnFile(label_, "central directory runs past the end of the archive");
        return false;
    }
    std::vector<std::uint8_t> directory(static_cast<std::size_t>(directorySize));
    if (directorySize > 0 &&
        stream_->readAt(directoryOffset, directory.data(),
                        static_cast<std::int32_t>(directorySize)) != directorySize) {
        warnFile(label_, "central directory could not be read");
        return false;
    }

    for (std::int64_t at = 0; at < directorySize;) {
        const std::uint8_t* entry = directory.data() + at;
        // Each entry is 46 fixed bytes followed by its name, extra field and comment, whose
        // lengths sit at offsets 28, 30 and 32. Both checks keep every read inside the directory
        // buffer.
        if (at + DirectoryEntrySize > directorySize) {
            warnFile(label_, "central directory entry cut short; later entries ignored");
            break;
        }
        const std::uint16_t nameLength = u16(entry + 28);
        const std::int64_t next =
            at + DirectoryEntrySize + nameLength + u16(entry + 30) + u16(entry + 32);
        if (next > directorySize) {
            warnFile(label_,
                     "central directory entry runs past the directory; later entries ignored");
            break;
        }
        const std::uint32_t header = u32(entry + 42);
        const std::string_view name(reinterpret_cast<const char*>(entry + DirectoryEntrySize),
                                    nameLength);
        // An overlong name or a bad header offset skips only that entry, whereas a malformed
        // directory ends the whole scan.
        if (nameLength > MaxNameLength) {
            warnFile(label_, "entry name longer than 127 bytes ignored");
        } else if (header + LocalHeaderSize > archiveSize) {
            warnFile(label_, "entry header lies past the end of the archive");
        } else {
            // A later entry of the same name wins.
            directory_[lowerName(name)] = {header, u32(entry + 20), u32(entry + 24),
                                           u16(entry + 8)};
        }
        at = next;
    }
    // Reaching this point counts as opened, even when later entries were dropped.
    return true;
}

void Archive::warnEntry(std::string_view name, std::string_view reason) const {
    std::string file = label_;
    file += ':';
    file += name;
    warnFile(file, reason);
}

StreamPtr Archive::openEntry(std::string_view name) const {
    // A name longer than the limit can never have been stored, so it is refused before the lookup.
    if (!stream_ || name.size() > MaxNameLength) return nullptr;
    const auto found = directory_.find(lowerName(name));
    if (found == directory_.end()) return nullptr;

    const Entry& entry = found->second;
    const std::int64_t header = entry.header;
    std::array<std::uint8_t, LocalHeaderSize> fields{};
    if (stream_->readAt(header, fields.data(), LocalHeaderSize) != LocalHeaderSize) {
        warnEntry(name, "local header lies past the end of the archive");
        return nullptr;
    }
    const std::uint16_t flags = u16(&fields[6]);
    // The entry is refused if either header marks it encrypted.
    if ((flags | entry.flags) & FlagEncrypted) {
        warnEntry(name, "encrypted entries are not supported");
        return nullptr;
    }
    // With a data descriptor the local header's sizes are zero, so the copies from the central
    // directory are used.
    const bool deferred = flags & FlagDataDescriptor;
    const std::uint16_t method = u16(&fields[8]);
    const std::uint32_t packed = deferred ? entry.packed : u32(&fields[18]);
    const std::uint32_t unpacked = deferred ? entry.unpacked : u32(&fields[22]);
    // Data begins after the 30-byte local header plus its own name and extra lengths, which may
    // differ from the central directory's.
    const std::int64_t base = header + LocalHeaderSize + u16(&fields[26]) + u16(&fields[28]);
    if (base + packed > stream_->size()) {
        warnEntry(name, "data runs past the end of the archive");
        return nullptr;
    }
    // Method 0 is stored data, served by an EntryStream given the archive's stream, the data start
    // and the packed size; the archive keeps ownership of its stream. Method 8 is deflate.
    if (method == 0)
        return std::make_unique<EntryStream>(stream_.get(), base,
                                             static_cast<std::int32_t>(packed));
    if (method == 8) return inflateEntry(name, base, packed, unpacked);
    warnEntry(name, "compression method " + std::to_string(method) + " is not supported");
    return nullptr;
}

bool registerArchiveFile(std::string_view name) {
    auto archive = std::make_unique<Archive>();
    const bool opened = archive->openArchiveFile(name);
    return registerArchive(std::move(archive), opened);
}

// The label given here names the archive in its warnings and prefixes the warnings for its
// entries.
bool registerArchiveStream(StreamPtr stream, std::string_view label) {
    auto archive = std::make_unique<Archive>();
    const bool opened = archive->openArchive(std::move(stream), label);
    return registerArchive(std::move(archive), opened);
}

const std::vector<std::unique_ptr<Archive>>& archiveList() { return archives(); }

// Destroys every registered archive together with its stream.
void resetArchives() { archives().clear(); }

}  // namespace tessary
