/*
 * Builds a ZIP archive in memory and writes byte buffers to disk. add computes each entry's CRC-32
 * and uncompressed size, then keeps the bytes as they are or raw-deflates them, appending the
 * entry in call order. finish then writes, for each entry, a local header followed by its name and
 * packed bytes. In the same pass it builds the matching central directory record in a second
 * buffer, holding that header's offset. The directory goes after all the data, and an end record
 * points at it; the fixed date and time keep identical input giving identical bytes.
 */
#include "Zip.h"
#include "Bytes.h"

#include <cstdio>
#include <zlib.h>

namespace tessary::assetgen {

namespace {

// 2002-02-04 02:30, in DOS date and time fields: a fixed stamp keeps builds reproducible.
constexpr uint16_t kDosTime = (2 << 11) | (30 << 5);
constexpr uint16_t kDosDate = ((2002 - 1980) << 9) | (2 << 5) | 4;

}  // namespace

Bytes deflateRaw(const Bytes& data) {
    z_stream z{};
    // A negative window size (-15) makes zlib emit raw deflate with no zlib header or trailer, the
    // form ZIP method 8 expects; level 6 and memLevel 8 are ordinary settings.
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives an upper limit for the whole input, so one deflate call with Z_FINISH has
    // room to finish, and the buffer is then cut to total_out.
    Bytes out(deflateBound(&z, data.size()));
    z.next_in = const_cast<Bytes::value_type*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void ZipWriter::add(const std::string& name, const Bytes& data, bool compress) {
    Entry e;
    e.name = name;
    // The CRC and size describe the uncompressed bytes, as ZIP readers check them after inflating;
    // the packed length is taken from packed when written.
    e.crc = crc32(0L, data.data(), static_cast<uInt>(data.size()));
    e.size = static_cast<uint32_t>(data.size());
    if (compress) {
        e.packed = deflateRaw(data);
        // Method 8 is deflate, method 0 is stored.
        e.method = 8;
    } else {
        e.packed = data;
        e.method = 0;
    }
    entries_.push_back(std::move(e));
}

Bytes ZipWriter::finish() const {
    Bytes out, dir;
    for (const auto& e : entries_) {
        // Taken before the local header is written, so it is where the central directory must
        // point for this entry.
        uint32_t offset = static_cast<uint32_t>(out.size());
        put32(out, 0x04034B50);
        // Version needed to extract, 2.0, the level that covers deflate.
        put16(out, 20);
        put16(out, 0);  // flags: sizes are here, no data descriptor
        put16(out, e.method);
        put16(out, kDosTime);
        put16(out, kDosDate);
        put32(out, e.crc);
        put32(out, static_cast<uint32_t>(e.packed.size()));
        put32(out, e.size);
        put16(out, static_cast<uint32_t>(e.name.size()));
        put16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.packed.begin(), e.packed.end());

        // The central directory record repeats method, time, CRC and sizes from the local header
        // and adds the local header's offset.
        put32(dir, 0x02014B50);
        put16(dir, 20);
        put16(dir, 20);
        put16(dir, 0);
        put16(dir, e.method);
        put16(dir, kDosTime);
        put16(dir, kDosDate);
        put32(dir, e.crc);
        put32(dir, static_cast<uint32_t>(e.packed.size()));
        put32(dir, e.size);
        put16(dir, static_cast<uint32_t>(e.name.size()));
        put16(dir, 0);  // extra
        put16(dir, 0);  // comment
        put16(dir, 0);  // disk
        put16(dir, 0);  // internal attributes
        put32(dir, 0);  // external attributes
        put32(dir, offset);
        dir.insert(dir.end(), e.name.begin(), e.name.end());
    }
    // The directory starts right after the last entry's data, which the end record must give.
    uint32_t dirOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), dir.begin(), dir.end());
    // The end record: both disk numbers 0, the entry count twice (this disk and total), the
    // directory's size and offset, and an empty comment.
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(entries_.size()));
    put16(out, static_cast<uint32_t>(entries_.size()));
    put32(out, static_cast<uint32_t>(dir.size()));
    put32(out, dirOffset);
    put16(out, 0);
    return out;
}

bool writeFile(const std::string& path, const Bytes& data) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose is always called and its result checked too, since buffered data may fail to reach
    // the file only at close.
    return std::fclose(f) == 0 && ok;
}

}  // namespace tessary::assetgen
