// Deflated archive entries, inflated whole with zlib when they are opened.
#include "files/Archive.h"

#include <zlib.h>

#include <vector>

namespace tessary {
namespace {

constexpr std::int32_t InflateChunk = 16384;

}  // namespace

StreamPtr Archive::inflateEntry(std::string_view name, std::int64_t base, std::uint32_t packed,
                                std::uint32_t unpacked) const {
    if (unpacked > MaxEntrySize) {
        warnEntry(name, "inflated size over 256 MiB refused");
        return nullptr;
    }
    // Deflate cannot expand more than 1032 to 1 (a 258-byte match in two bits), so a larger
    // claim is damage; refusing it early avoids allocating for it.
    if (unpacked > std::uint64_t{packed} * 1032 + 1024) {
        warnEntry(name, "inflated size impossible for its compressed size");
        return nullptr;
    }
    std::vector<std::uint8_t> output(unpacked);
    EntryStream input(stream_.get(), base, static_cast<std::int32_t>(packed));
    std::vector<std::uint8_t> chunk(InflateChunk);

    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {  // raw deflate: no zlib header or trailer
        warnEntry(name, "inflate could not start");
        return nullptr;
    }
    z.next_out = output.data();
    z.avail_out = unpacked;
    const char* failure = nullptr;
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            const std::int32_t n = input.read(chunk.data(), InflateChunk);
            if (n <= 0) {
                failure = "deflate data ends early";
                break;
            }
            z.next_in = chunk.data();
            z.avail_in = static_cast<uInt>(n);
        }
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            if (z.avail_out > 0) failure = "deflate data ends early";
            break;
        }
        if (result != Z_OK) {
            failure = "deflate data is damaged";
            break;
        }
    }
    inflateEnd(&z);
    if (failure) {
        warnEntry(name, failure);
        return nullptr;
    }
    return std::make_unique<MemoryStream>(std::move(output));
}

}  // namespace tessary
