#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Bytes.h"

namespace tessary::assetgen {

// A ZIP archive written in one piece: every entry carries its CRC and sizes in its local
// header (no data descriptors), stored or deflated as asked.
class ZipWriter {
public:
    void add(const std::string& name, const Bytes& data, bool deflate);
    Bytes finish() const;

private:
    struct Entry {
        std::string name;
        uint16_t method;
        uint32_t crc, size;
        Bytes packed;
    };
    std::vector<Entry> entries_;
};

Bytes deflateRaw(const Bytes& data);
bool writeFile(const std::string& path, const Bytes& data);

}  // namespace tessary::assetgen
