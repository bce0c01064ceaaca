#pragma once
#include <cstdint>
#include <vector>

namespace tessary::assetgen {

using Bytes = std::vector<uint8_t>;

// Little-endian fields, as ZIP, BMP and RIFF files store them.
inline void put16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

}  // namespace tessary::assetgen
