/*
 * Builds a ZIP archive in memory for tests. makeZip writes each entry's local header, name and
 * data (stored or raw-deflated), then one central directory record per entry that points back at
 * its local header, then the end record with an optional comment. ZipImage returns the bytes
 * together with the offset of every header and record, so a test can patch a field in place to
 * break the archive. putU16 and putU32 overwrite bytes that are already there, so each record is
 * first appended as zeros and then filled in.
 */
#pragma once
// A tiny ZIP writer for tests: stored and raw-deflated entries, sizes in the local headers, an
// optional archive comment. Offsets are kept so tests can damage the archive on purpose.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::test {

struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate = false;
};

struct ZipImage {
    std::string bytes;
    std::vector<std::size_t> headerOffsets;     // local header of each entry
    std::vector<std::size_t> directoryEntries;  // central directory record of each entry
    // Start of the first central directory record; the end record also stores this value.
    std::size_t directoryOffset = 0;
    // Offset of the 22-byte end record; the archive comment follows it.
    std::size_t endRecord = 0;
};

// Little-endian and in place: 0x1234 written at offset 4 sets byte 4 to 0x34 and byte 5 to 0x12.
// Both bytes must already exist in the string.
inline void putU16(std::string& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}

inline void putU32(std::string& out, std::size_t at, std::uint32_t v) {
    putU16(out, at, v & 0xFFFF);
    putU16(out, at + 2, v >> 16);
}

inline std::string rawDeflate(std::string_view data) {
    z_stream z{};
    // Window bits of -15 make zlib emit raw deflate data with no zlib header or checksum, which is
    // what ZIP method 8 entries hold.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer for the worst case, so the single Z_FINISH call finishes the
    // stream and total_out gives the real length.
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline ZipImage makeZip(const std::vector<ZipEntry>& entries, std::string_view comment = {}) {
    ZipImage zip;
    std::string& out = zip.bytes;
    std::vector<std::uint32_t> packedSizes;
    for (const ZipEntry& e : entries) {
        const std::string packed = e.deflate ? rawDeflate(e.data) : e.data;
        const std::size_t at = out.size();
        zip.headerOffsets.push_back(at);
        // The local header is 30 bytes. Fields not set here (flags, time, date, extra length) stay
        // zero.
        out.append(30, '\0');
        putU32(out, at, 0x04034B50);
        putU16(out, at + 4, 20);
        putU16(out, at + 8, e.deflate ? 8 : 0);
        // The CRC is taken over the data before deflation.
        putU32(out, at + 14,
               static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
                                                static_cast<uInt>(e.data.size()))));
        putU32(out, at + 18, static_cast<std::uint32_t>(packed.size()));
        putU32(out, at + 22, static_cast<std::uint32_t>(e.data.size()));
        putU16(out, at + 26, static_cast<std::uint32_t>(e.name.size()));
        out += e.name;
        out += packed;
        // The packed bytes are not kept, but the central directory has to repeat their size.
        packedSizes.push_back(static_cast<std::uint32_t>(packed.size()));
    }
    zip.directoryOffset = out.size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry& e = entries[i];
        const std::size_t at = out.size();
        zip.directoryEntries.push_back(at);
        out.append(46, '\0');
        putU32(out, at, 0x02014B50);
        putU16(out, at + 10, e.deflate ? 8 : 0);
        putU32(out, at + 20, packedSizes[i]);
        putU32(out, at + 24, static_cast<std::uint32_t>(e.data.size()));
        putU16(out, at + 28, static_cast<std::uint32_t>(e.name.size()));
        // Points back at the entry's local header.
        putU32(out, at + 42, static_cast<std::uint32_t>(zip.headerOffsets[i]));
        out += e.name;
    }
    // Example: one stored entry "a" holding "xy" takes 30 + 1 + 2 = 33 bytes. The directory then
    // starts at 33 and is 46 + 1 = 47 bytes long, so the end record sits at 80.
    const std::size_t directorySize = out.size() - zip.directoryOffset;
    zip.endRecord = out.size();
    out.append(22, '\0');
    putU32(out, zip.endRecord, 0x06054B50);
    putU16(out, zip.endRecord + 8, static_cast<std::uint32_t>(entries.size()));
    putU16(out, zip.endRecord + 10, static_cast<std::uint32_t>(entries.size()));
    putU32(out, zip.endRecord + 12, static_cast<std::uint32_t>(directorySize));
    putU32(out, zip.endRecord + 16, static_cast<std::uint32_t>(zip.directoryOffset));
    putU16(out, zip.endRecord + 20, static_cast<std::uint32_t>(comment.size()));
    out += comment;
    return zip;
}

}  // namespace tessary::test
