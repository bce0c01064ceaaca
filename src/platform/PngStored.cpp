// PNG files without libpng (the browser and headless builds): the rows go into stored deflate blocks, which
// every PNG reader accepts. Larger than libpng's files, and only written on request.
#include "platform/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace tessary::platform {
namespace {

// Computes the CRC that PNG puts after each chunk; the lookup table is built once, on the first
// call. The value is inverted on entry and on exit, so passing an earlier result as crc continues
// the sum over more bytes.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Appends v big-endian, most significant byte first, as PNG stores its lengths, sizes and
// checksums.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the four type letters and the data but not the length, so it starts after the
    // length is written.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

// channels: 3 for RGB, 4 for RGBA.
bool write(const std::string& path, const std::uint8_t* pixels, int width, int height,
           int channels) {
    if (width <= 0 || height <= 0 || pixels == nullptr) return false;
    const std::size_t row = static_cast<std::size_t>(width) * channels;
    std::vector<std::uint8_t> raw;  // filter byte 0, then the row
    raw.reserve((row + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels + row * y, pixels + row * (y + 1));
    }
    // A zlib stream: its two header bytes, then stored deflate blocks, then the Adler-32 sum of
    // the uncompressed bytes.
    std::vector<std::uint8_t> z{0x78, 0x01};
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    // Adler-32 over every filtered byte, both sums kept modulo 65521.
    for (std::uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t at = 0; at < raw.size();) {
        // A stored block holds at most 65535 bytes. For 70000 bytes the blocks carry 65535 and
        // 4465, and only the last has the final-block flag 1 in its first byte.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        // The length, little-endian, then its one's complement, which a reader checks against it.
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    }
    // Unlike the block lengths, the checksum is big-endian.
    put32(z, (b << 16) | a);

    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    // 8 bits a channel, RGB (2) or RGBA (6), no interlace.
    header.insert(header.end(), {8, static_cast<std::uint8_t>(channels == 4 ? 6 : 2), 0, 0, 0});
    std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", z);
    chunk(file, "IEND", {});

    // The file is opened only after the whole image is built in memory; a failed write or close
    // gives false.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

bool writePng(const std::string& path, const std::uint8_t* rgb, int width, int height) {
    return write(path, rgb, width, height, 3);
}

bool writePngRgba(const std::string& path, const std::uint8_t* rgba, int width, int height) {
    return write(path, rgba, width, height, 4);
}

}  // namespace tessary::platform
